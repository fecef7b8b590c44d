// The external sort: the sorted-order and sort-field questions, the command
// file, the run of the sort program and the hand-over of the sorted list.
#include "core/number.h"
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
      Status("Do you want your Report in sorted order (Y/N)? ");
      answer = editor_.ReportEntry(1);
    } while (answer.empty());
    if (IsAnswer(answer, 'N')) return ToUnsortedScan();
    // A blank counts as yes; anything else asks again, without a sound.
    if (answer != " " && !IsAnswer(answer, 'Y')) continue;
    ShowFieldNumbers();
    const int field = SortFieldQuestion();
    if (!table_.IsStored(field)) {
      Status("> Cannot Sort on Display Only Fields <");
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
    Status("What Field do you want to Sort on ?  ");
    const std::string answer = editor_.ReportEntry(2);
    if (answer.empty()) continue;
    const double number = ReadNumber(answer);
    if (number < 1 || number > table_.Count()) continue;
    return static_cast<int>(number);
  }
}

ReportProgram::Step ReportProgram::RunSortProgram(int field) {
  // The field numbers have covered the search text; show it again.
  const int search_field = selection_.search_field;
  if (selection_.mode != SelectionMode::kAnywhere && search_field >= 1 && search_field <= table_.Count()) {
    console_.Locate(table_.ScreenRow(search_field), table_.ScreenCol(search_field));
    console_.WriteLine(selection_.search_text);
  }
  Files& files = platform_.files;
  WriteWholeFile(files, kSortCommandFileName, SortCommandText(table_, field, kDataFileName));
  Status(" Loading Sort Routine...");
  // A list left behind by an earlier run must never pass for this sort's.
  files.Remove(kSortedListName);
  // Neither the exit status nor a failure to start is looked at: no list
  // means no sorted report.
  platform_.shell.Run(kSortCommandLine);
  OpenResult list = files.Open(kSortedListName, OpenMode::kReadWrite);
  if (list.status != OpenStatus::kOk) throw FileError(kSortedListName, list.message);
  sorted_list_ = std::move(list.file);
  if (sorted_list_->Length() == 0) {
    CloseAllFiles();
    files.Remove(kSortedListName);
    selection_.mode = SelectionMode::kAnywhere;
    return Step::kRestartReport;
  }
  if (!OpenFiles()) {
    CloseAllFiles();
    files.Remove(kSortedListName);
    return DataFileInUse();
  }
  return Step::kSortedRun;
}

}  // namespace korvant
