// The sorted print run: the sorted list walked forward or backward, the run
// control keys, the another-copy question, and the end of the run, which
// always deletes the sorted list and restarts the report program.
#include "screen/number_format.h"
#include "platform/keys.h"
#include "report/report_program.h"
#include "report/sort_command.h"

namespace korvant {

namespace {

// A waiting key is classified by its place in this text; anything else,
// two-character keys included, is ignored.
constexpr std::string_view kRunControlKeys = "PARpar";
enum RunControl { kPause = 0, kAbort = 1, kRedo = 2 };

}  // namespace

ReportProgram::Step ReportProgram::SortedPrintRun() {
  if (sorted_list_->Length() % kSortedListEntryLength != 0) return ShowSortError(SortError::kListNotWhole);
  const int step = DirectionQuestion();
  const std::string status_text =
      strings_.clear_status_line + "Scanning for matches & printing... <P>ause, <A>bort, <R>edo  ";
  for (;;) {
    // Start of a pass.
    const int64_t entries = sorted_list_->Length() / kSortedListEntryLength;
    int64_t position = step > 0 ? 0 : entries + 1;
    const int64_t end_position = step > 0 ? entries + 1 : 0;
    console_.Write(status_text);
    bool redo = false;
    while (!redo) {
      position += step;
      if (position == end_position) break;
      const int record = ReadSortedListEntry(*sorted_list_, static_cast<int>(position));
      if (record < 1 || record > data_->RecordPlaces()) return ShowSortError(SortError::kRecordNotInDataFile);
      data_->Read(record, buffer_);
      if (SelectedForReport(table_, buffer_, selection_)) {
        layout_.PrintRecord(table_, buffer_);
        if (PrinterFault()) return ShowSortError(SortError::kPrinterFailed);
      }
      for (;;) {
        const std::string key = console_.ReadKey();
        if (key.empty()) break;
        const size_t place = key.size() == 1 ? kRunControlKeys.find(key[0]) : std::string_view::npos;
        if (place == std::string_view::npos) continue;
        if (place % 3 == kPause) {
          Status(" PRINTING PAUSED * Press any key to continue: ");
          WaitKey(console_);
          console_.Write(status_text);
        } else if (place % 3 == kAbort) {
          layout_.EndReport();
          EndPrintJob();
          return FinishRun();
        } else {
          Status(" REDO REPORT * Press any key to continue: ");
          WaitKey(console_);
          ResetPage();
          redo = true;
        }
        break;
      }
    }
    if (!redo) {
      layout_.EndReport();
      if (EndPrintJob()) return ShowSortError(SortError::kPrinterFailed);
      if (!AnotherCopyQuestion()) return FinishRun();
      ResetPage();
    } else if (EndPrintJob()) {
      return ShowSortError(SortError::kPrinterFailed);
    }
  }
}

int ReportProgram::DirectionQuestion() {
  for (;;) {
    Status("Print in <F>orward or <R>everse order? ");
    const std::string answer = editor_.ReportEntry(1);
    if (IsAnswer(answer, 'R')) return -1;
    if (IsAnswer(answer, 'F')) return 1;
  }
}

bool ReportProgram::AnotherCopyQuestion() {
  for (;;) {
    Status(" Do you want to print another copy (Y/N)? ");
    std::string answer;
    // An empty answer starts the entry again where the cursor stands,
    // without the prompt.
    do {
      answer = editor_.ReportEntry(1);
    } while (answer.empty());
    if (IsAnswer(answer, 'N')) return false;
    if (IsAnswer(answer, 'Y')) return true;
  }
}

ReportProgram::Step ReportProgram::ShowSortError(SortError error) {
  layout_.EndReport();
  EndPrintJob();
  Status("SORT DETECTED ERROR #" + NumberText(static_cast<int>(error)) + ", <E>nter to continue: ");
  while (WaitKey(console_) != keys::kEnter) {
  }
  selection_.mode = SelectionMode::kAnywhere;
  return FinishRun();
}

ReportProgram::Step ReportProgram::FinishRun() {
  CloseAllFiles();
  platform_.files.Remove(kSortedListName);
  return Step::kRestartReport;
}

}  // namespace korvant
