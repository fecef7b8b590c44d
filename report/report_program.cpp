#include "report/report_program.h"

#include "core/sort_exchange.h"
#include "storage/index.h"
#include "report/report_columns.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

constexpr double kTimedPauseSeconds = 4.0;
// The report program's status line is 79 columns wide.
constexpr size_t kStatusWidth = 79;

}  // namespace

ReportProgram::ReportProgram(Platform& platform) : ReportProgram(platform, FieldTable::BuiltIn()) {}

ReportProgram::ReportProgram(Platform& platform, FieldTable table)
    : platform_(platform),
      console_(platform.console),
      printer_(platform.printer),
      table_(std::move(table)),
      buffer_(table_),
      strings_(PreparedStrings::Report()),
      editor_(platform.console),
      date_text_(DateText(platform.clock.Today())),
      layout_(platform.printer, date_text_) {
  editor_.SetCursorMarkPattern("_");
}

ReportExit ReportProgram::Run() {
  StartUp();
  Step step = OpenFiles() ? Step::kReportScreen : DataFileInUse();
  for (;;) {
    switch (step) {
      case Step::kReportScreen:
        ReportScreen();
        step = Step::kReportMenu;
        break;
      case Step::kReportMenu:
        step = ReportMenu();
        break;
      case Step::kRestartReport:
        step = RestartReport();
        break;
      case Step::kSearchType:
        step = SearchTypeQuestion();
        break;
      case Step::kSortedOrder:
        step = RemovingSortedListOnExit(&ReportProgram::SortedOrder);
        break;
      case Step::kUnsortedScan:
        step = UnsortedScan();
        break;
      case Step::kSortedRun:
        step = RemovingSortedListOnExit(&ReportProgram::SortedPrintRun);
        break;
      case Step::kDataEntry:
        return LeaveToDataEntry();
      case Step::kEnd:
        return End();
    }
  }
}

// The program can be ended under a sorted run (a hang-up or SIGTERM at a key
// wait) or leave it with a file fault; the sorted list goes all the same.
ReportProgram::Step ReportProgram::RemovingSortedListOnExit(Step (ReportProgram::*screen)()) {
  try {
    return (this->*screen)();
  } catch (...) {
    CloseAllFiles();
    try {
      platform_.files.Remove(kSortedListName);
    } catch (...) {
      // The fault on the way out is the one to report.
    }
    throw;
  }
}

void ReportProgram::StartUp() {
  console_.FunctionKeysOff();
  console_.SetColours(15, 1, 1);
  console_.ClearScreen();
  // Printer set-up, sent on every entry: condensed print, then a left
  // margin of 9 columns (ESC "l" 9) and a line end.
  printer_.SetWidth(kPrinterWidth);
  printer_.Print("\x0F");
  printer_.Print("\x1Bl\x09");
  printer_.LineEnd();
  PrinterFault();
}

bool ReportProgram::OpenFiles() {
  held_lock_.reset();  // our own lock would turn the reopen away
  std::string message;
  switch (DataFile::Open(platform_.files, kDataFileName, table_.RecordLength(), data_, message)) {
    case DataOpenStatus::kOk:
      break;
    case DataOpenStatus::kInUse:
      in_use_message_ = message;
      return false;
    case DataOpenStatus::kFailed: {
      const std::string prefix = std::string(kDataFileName) + ": ";
      if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
      throw FileError(kDataFileName, message);
    }
  }
  // The report program never changes the index: the count is all it needs.
  live_count_ = ReadLiveCount(platform_.files);
  return true;
}

void ReportProgram::CloseAllFiles() {
  data_.reset();
  sorted_list_.reset();
  held_lock_.reset();
}

// Another copy of the program holds the catalogue: say so and go back to the
// data-entry program, which meets the same lock and deals with it there.
ReportProgram::Step ReportProgram::DataFileInUse() {
  CloseAllFiles();
  Status(in_use_message_.substr(0, kStatusWidth));
  TimedPause();
  return Step::kDataEntry;
}

void ReportProgram::ReportScreen() {
  DrawForm(console_, date_text_, kReportTitle, false);
  row_24_was_ = console_.screen().At(24, 1);
  if (!delivered_line_.empty()) DrawDeliveredLine(true);
}

ReportProgram::Step ReportProgram::ReportMenu() {
  for (;;) {
    console_.SetColours(14, 1);
    console_.Locate(1, 61);
    WriteNumber(console_, NumberFormat::kCount, live_count_);
    console_.Write(" Records");
    console_.Locate(1, 1);
    console_.SetColours(7, 0);
    Status("<S>earch, Sort, <D>ata Entry Screen or <E>nd: ");
    const std::string answer = editor_.ReportEntry(1);
    if (IsAnswer(answer, 'D')) return Step::kDataEntry;
    if (IsAnswer(answer, 'E')) return Step::kEnd;
    if (IsAnswer(answer, 'S')) {
      if (live_count_ > 0) return Step::kSearchType;
      Status("No Records In Data File");
      TimedPause();
      continue;
    }
    console_.Write("\a");
  }
}

ReportProgram::Step ReportProgram::RestartReport() {
  CloseAllFiles();
  if (!OpenFiles()) return DataFileInUse();
  return Step::kReportScreen;
}

ReportExit ReportProgram::LeaveToDataEntry() {
  CloseAllFiles();
  EndPrintJob();
  return ReportExit::kDataEntry;
}

ReportExit ReportProgram::End() {
  CloseAllFiles();
  EndPrintJob();
  LeaveScreen(console_);
  return ReportExit::kEnd;
}

void ReportProgram::TimedPause() { Pause(console_, platform_.clock, kTimedPauseSeconds); }

void ReportProgram::Status(std::string_view text) { WriteStatus(console_, strings_, text); }

bool ReportProgram::PrinterFault() {
  std::optional<std::string> error = printer_.TakeError();
  if (!error) return false;
  // The backend words the message ("Printer not ready: LPT1.PRN: ...").
  Status(error->substr(0, kStatusWidth));
  TimedPause();
  printer_.EndJob();
  printer_.TakeError();  // the end of the failed job may report it once more
  return true;
}

bool ReportProgram::EndPrintJob() {
  printer_.EndJob();
  if (std::optional<std::string> file = printer_.TakeDelivered()) {
    if (delivered_line_.empty()) row_24_was_ = console_.screen().At(24, 1);
    delivered_line_ = ("Report written to " + *file).substr(0, kStatusWidth);
    DrawDeliveredLine(true);
    editor_.BeforeNextKey([this] {
      delivered_line_.clear();
      DrawDeliveredLine(false);
    });
  }
  return PrinterFault();
}

void ReportProgram::DrawDeliveredLine(bool shown) {
  const int row = console_.CursorRow(), col = console_.CursorCol();
  const int fg = console_.screen().Foreground(), bg = console_.screen().Background();
  if (!shown) console_.SetColours(row_24_was_.fg, row_24_was_.bg);
  console_.Locate(24, 1);
  std::string text = delivered_line_;
  text.resize(kStatusWidth, ' ');
  console_.Write(text);
  console_.SetColours(fg, bg);
  console_.Locate(row, col);
}

}  // namespace korvant
