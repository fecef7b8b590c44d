// The external sort: the sorted-order and sort-field questions, the command
// file, the run of the sort program and the hand-over of the sorted list.
#include "core/number.h"
#include "core/outside_text.h"
#include "report/messages.h"
#include "report/report_program.h"
#include "report/sort_command.h"

namespace korvant {

ReportProgram::Step ReportProgram::SortedOrder() {
  if (live_count_ == 0) return ToUnsortedScan();
  // Without a sort program the shell could start there is no question.
  if (!platform_.shell.CanRun(kSortCommandLine)) return ToUnsortedScan();
  for (;;) {
    std::string answer;
    do {
      Status(report_messages::kSortedOrderQuestion);
      answer = editor_.ReportEntry(1);
    } while (answer.empty());
    if (IsAnswer(answer, 'N')) return ToUnsortedScan();
    // A blank counts as yes; anything else asks again, without a sound.
    if (answer != " " && !IsAnswer(answer, 'Y')) continue;
    ShowFieldNumbers();
    const int field = SortFieldQuestion();
    if (!table_.IsStored(field)) {
      Status(report_messages::kDisplayOnlyRefused);
      TimedPause();
      continue;
    }
    return RunSortProgram(field);
  }
}

// The sort-field question closes every file; a refused display-only field
// can lead back to an unsorted report, which needs the data file again.
ReportProgram::Step ReportProgram::ToUnsortedScan() {
  if (!data_ && !OpenFiles()) return DataFileInUse();
  return Step::kUnsortedScan;
}

// Each field shows its number, padded with "." to the field's length; the
// numbers stay on the form for the whole print run.
void ReportProgram::ShowFieldNumbers() {
  console_.SetColours(14, 0, 1);
  for (int field = 1; field <= table_.Count(); ++field) {
    if (!table_.IsStored(field)) continue;
    const int length = table_.Row(field).length;
    std::string text = std::to_string(field);
    if (length > 1 && static_cast<int>(text.size()) < length) text.append(length - text.size(), '.');
    console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
    console_.Write(text);
  }
  console_.SetColours(15, 0);
}

int ReportProgram::SortFieldQuestion() {
  for (;;) {
    // Every file is closed for the sort program; the lock stays held.
    if (data_) held_lock_ = std::move(data_);
    sorted_list_.reset();
    console_.SetColours(7, console_.screen().Background());
    Status(report_messages::kSortFieldQuestion);
    const std::string answer = editor_.ReportEntry(2);
    if (answer.empty()) continue;
    const double number = ReadNumber(answer);
    if (number < 1 || number > table_.Count()) continue;
    return static_cast<int>(number);
  }
}

namespace {

// `text` as one status line: up to its first line end, what another
// program wrote in the screen's form (core/outside_text.h), cut to the 79
// columns.
std::string PrintableLine(std::string_view text) {
  return OutsideTextOnScreen(text.substr(0, text.find_first_of("\r\n"))).substr(0, 79);
}

// The sort program's own line when it wrote one; else why it did not run
// or how it ended, when that was a failure.
std::string SortProgramSaid(const ShellResult& ran) {
  if (!ran.started) return PrintableLine(ran.message);
  if (const std::string line = PrintableLine(ran.error_output); !line.empty()) return line;
  if (ran.exit_status != 0)
    return PrintableLine(kSortCommandLine + report_messages::kEndedWithExitStatus + std::to_string(ran.exit_status));
  return {};
}

}  // namespace

ReportProgram::Step ReportProgram::NoSortedList() {
  CloseAllFiles();
  selection_.mode = SelectionMode::kAnywhere;
  return Step::kRestartReport;
}

ReportProgram::Step ReportProgram::RunSortProgram(int field) {
  // The field numbers have covered the search text; show it again.
  const int search_field = selection_.search_field;
  if (selection_.mode != SelectionMode::kAnywhere && search_field >= 1 && search_field <= table_.Count()) {
    console_.Locate(table_.ScreenRow(search_field), table_.ScreenCol(search_field));
    console_.WriteLine(selection_.search_text);
  }
  Files& files = platform_.files;
  // Replaced, never written in place: a link planted under the name is
  // replaced too, not written through.
  if (const auto written = ReplaceWholeFile(files, kSortCommandFileName, SortCommandText(table_, field, kDataFileName));
      !written.ok())
    throw FileError(written);
  Status(report_messages::kLoadingSort);
  // A list left behind by an earlier run must never pass for this sort's:
  // one that cannot be removed means no sort at all.
  if (const auto removed = files.Remove(kSortedListName); !removed.ok()) {
    Status(removed.ForStatusLine(79));
    TimedPause();
    return NoSortedList();
  }
  // The list decides: no list (or an empty one) means no sorted report,
  // and then what the sort program said is shown.
  const ShellResult ran = platform_.shell.Run(kSortCommandLine);
  if (const auto opened = files.Open(kSortedListName, OpenMode::kReadWrite, sorted_list_); !opened.ok())
    throw FileError(opened);
  if (sorted_list_->Length() == 0) {
    CloseAllFiles();
    if (const auto removed = files.Remove(kSortedListName); !removed.ok()) throw FileError(removed);
    if (const std::string said = SortProgramSaid(ran); !said.empty()) {
      Status(said);
      TimedPause();
    }
    return NoSortedList();
  }
  if (!OpenFiles()) {
    CloseAllFiles();
    if (const auto removed = files.Remove(kSortedListName); !removed.ok()) throw FileError(removed);
    return DataFileInUse();
  }
  return Step::kSortedRun;
}

}  // namespace korvant
