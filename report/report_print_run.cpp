// The sorted print run: the sorted list walked forward or backward, the run
// control keys, the another-copy question, and the end of the run, which
// always deletes the sorted list and restarts the report program.
#include <algorithm>
#include <vector>

#include "platform/keys.h"
#include "report/messages.h"
#include "report/report_program.h"
#include "report/sort_command.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

// A waiting key is classified by its place in this text; anything else,
// two-character keys included, is ignored.
constexpr std::string_view kRunControlKeys = "PARpar";
enum RunControl { kPause = 0, kAbort = 1, kRedo = 2 };

// The records of a sorted run, read in blocks as the list first reaches
// them and kept for every pass: the list visits the data file in any order,
// and one read a record would cost more than the printing.
class RunRecords {
 public:
  RunRecords(DataFile& data, int64_t places) : data_(data), blocks_(static_cast<size_t>(places / kBlock + 1)) {}

  // Record n (1 to the places given) into `buffer`.
  void Read(int n, RecordBuffer& buffer) {
    const size_t length = buffer.Bytes().size();
    const size_t block = static_cast<size_t>(n - 1) / kBlock;
    std::vector<uint8_t>& bytes = blocks_[block];
    if (bytes.empty()) {
      // Zero bytes past the end: such records read as deleted.
      bytes.resize(kBlock * length);
      data_.ReadRecords(static_cast<int64_t>(block * kBlock) + 1, bytes);
    }
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(n - 1) % kBlock) * length);
    std::copy(from, from + static_cast<std::ptrdiff_t>(length), buffer.Bytes().begin());
  }

 private:
  static constexpr size_t kBlock = 256;  // records: about 52 KiB
  DataFile& data_;
  std::vector<std::vector<uint8_t>> blocks_;
};

}  // namespace

ReportProgram::Step ReportProgram::SortedPrintRun() {
  if (sorted_list_->Length() % kSortedListEntryLength != 0) return ShowSortError(SortError::kListNotWhole);
  const int step = DirectionQuestion();
  const std::string& status_text = report_messages::kSortedRunStatus;
  // Read once for all passes: the list and the data file do not change
  // while the run holds them.
  const std::vector<int> list = ReadSortedList(*sorted_list_);
  const int64_t places = data_->RecordPlaces();
  RunRecords records(*data_, places);
  sorted_run_ = true;
  printing_status_ = status_text;
  for (;;) {
    // Start of a pass.
    const int64_t entries = static_cast<int64_t>(list.size());
    int64_t position = step > 0 ? 0 : entries + 1;
    const int64_t end_position = step > 0 ? entries + 1 : 0;
    Status(status_text);
    bool redo = false;
    while (!redo) {
      position += step;
      if (position == end_position) break;
      const int record = list[static_cast<size_t>(position - 1)];
      if (record < 1 || record > places) return ShowSortError(SortError::kRecordNotInDataFile);
      records.Read(record, buffer_);
      if (SelectedForReport(table_, buffer_, selection_)) {
        PrintRecord();
        if (const Printing printing = CheckPrinter(); printing != Printing::kGoesOn) return StopRun(printing);
      }
      for (;;) {
        const std::string key = NextRunKey();
        if (key.empty()) break;
        const size_t place = key.size() == 1 ? kRunControlKeys.find(key[0]) : std::string_view::npos;
        if (place == std::string_view::npos) continue;
        if (place % 3 == kPause) {
          // All the report shows as printed is printed while it waits.
          printer_.Flush();
          if (const Printing printing = CheckPrinter(); printing != Printing::kGoesOn) return StopRun(printing);
          Status(report_messages::kPrintingPaused);
          WaitKey(console_);
          Status(status_text);
        } else if (place % 3 == kAbort) {
          return AbortRun();
        } else {
          printer_.Flush();
          if (const Printing printing = CheckPrinter(); printing != Printing::kGoesOn) return StopRun(printing);
          Status(report_messages::kRedoReport);
          WaitKey(console_);
          ResetPage();
          redo = true;
        }
        break;
      }
    }
    if (!redo) {
      layout_.EndReport();
      if (const Printing printing = EndPrintJob(); printing != Printing::kGoesOn) return StopRun(printing);
      if (!AnotherCopyQuestion()) return FinishRun();
      ResetPage();
    } else if (const Printing printing = EndPrintJob(); printing != Printing::kGoesOn) {
      return StopRun(printing);
    }
  }
}

int ReportProgram::DirectionQuestion() {
  for (;;) {
    Status(report_messages::kDirectionQuestion);
    const std::string answer = editor_.ReportEntry(1);
    if (IsAnswer(answer, 'R')) return -1;
    if (IsAnswer(answer, 'F')) return 1;
  }
}

bool ReportProgram::AnotherCopyQuestion() {
  for (;;) {
    Status(report_messages::kAnotherCopyQuestion);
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
  Status(report_messages::kSortErrorStart + NumberText(static_cast<int>(error)) + report_messages::kSortErrorEnd);
  while (WaitKey(console_) != keys::kEnter) {
  }
  selection_.mode = SelectionMode::kAnywhere;
  return FinishRun();
}

ReportProgram::Step ReportProgram::AbortRun() {
  layout_.EndReport();
  EndPrintJob(JobEnd::kAbort);
  return FinishRun();
}

ReportProgram::Step ReportProgram::StopRun(Printing printing) {
  // A job given up at the user's word is the user's abort: the run ends as
  // A ends it.
  return printing == Printing::kFault ? ShowSortError(SortError::kPrinterFailed) : AbortRun();
}

ReportProgram::Step ReportProgram::FinishRun() {
  sorted_run_ = false;
  printing_status_.clear();
  kept_run_key_.clear();
  CloseAllFiles();
  if (const auto removed = platform_.files.Remove(kSortedListName); !removed.ok()) throw FileError(removed);
  return Step::kRestartReport;
}

}  // namespace korvant
