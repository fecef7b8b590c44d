#include "report/report_program.h"

#include <algorithm>
#include <utility>

#include "core/ascii_case.h"
#include "core/outside_text.h"
#include "core/sort_exchange.h"
#include "report/messages.h"
#include "report/report_columns.h"
#include "screen/number_format.h"
#include "storage/index.h"

namespace korvant {

namespace {

constexpr double kTimedPauseSeconds = 4.0;
// The report program's status line is 79 columns wide.
constexpr size_t kStatusWidth = 79;
// A printer message longer than the status line goes on in the row below,
// which the report screen leaves free.
constexpr int kSecondMessageRow = 24;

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
  printer_.SetWaitWatcher([this](bool waiting) { return WatchPrinter(waiting); });
}

ReportProgram::~ReportProgram() { printer_.SetWaitWatcher(nullptr); }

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
    // The fault on the way out is the one to report.
    (void)platform_.files.Remove(kSortedListName);
    throw;
  }
}

void ReportProgram::StartUp() {
  console_.FunctionKeysOff();
  console_.SetColours(15, 1, 1);
  console_.ClearScreen();
  printer_.SetWidth(kPrinterWidth);
  SendSetUp();
  PrinterFault();
  if (printer_.TakeGivenUp()) printer_.Abort();
}

// Sent on every entry: condensed print, then a left margin of 9 columns
// (ESC "l" 9) and a line end. A printer that cannot take it then (that
// cannot be opened, or is given up at its wait) gets it with the first
// report that reaches it.
void ReportProgram::SendSetUp() {
  printer_.Print("\x0F");
  printer_.Print("\x1Bl\x09");
  printer_.LineEnd();
  printer_.Flush();
  setup_owed_ = printer_.Failed() || printer_.GivenUp();
}

void ReportProgram::PrintRecord() {
  if (setup_owed_) SendSetUp();
  layout_.PrintRecord(table_, buffer_);
}

bool ReportProgram::OpenFiles() {
  held_lock_.reset();  // our own lock would turn the reopen away
  const auto opened = DataFile::Open(platform_.files, kDataFileName, table_.RecordLength(), data_);
  if (opened.kind() == korvant::Status::Kind::kInUse) {
    in_use_message_ = opened.ForStatusLine(kStatusWidth);
    return false;
  }
  if (!opened.ok()) throw FileError(opened);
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
  Status(in_use_message_);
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
    console_.Write(report_messages::kRecordsSuffix);
    console_.Locate(1, 1);
    console_.SetColours(7, 0);
    Status(report_messages::kReportMenuPrompt);
    const std::string answer = editor_.ReportEntry(1);
    if (IsAnswer(answer, 'D')) return Step::kDataEntry;
    if (IsAnswer(answer, 'E')) return Step::kEnd;
    if (IsAnswer(answer, 'S')) {
      if (live_count_ > 0) return Step::kSearchType;
      Status(report_messages::kNoRecords);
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
  EndPrintJob(JobEnd::kLeaving);
  return ReportExit::kDataEntry;
}

ReportExit ReportProgram::End() {
  CloseAllFiles();
  EndPrintJob(JobEnd::kLeaving);
  LeaveScreen(console_);
  return ReportExit::kEnd;
}

void ReportProgram::TimedPause() {
  printer_.Flush();
  Pause(console_, platform_.clock, kTimedPauseSeconds);
}

void ReportProgram::Status(std::string_view text) { WriteStatus(console_, strings_, text); }

bool ReportProgram::PrinterFault() {
  std::optional<std::string> error = printer_.TakeError(2 * kStatusWidth);
  if (!error) return false;
  // The backend words the message, its reason first ("Printer not ready:
  // No such device (/dev/usb/lp0)"); what does not fit the status line goes
  // on in the row below, broken at a blank.
  size_t cut = error->size();
  if (cut > kStatusWidth) {
    cut = error->rfind(' ', kStatusWidth);
    if (cut == std::string::npos || cut < kStatusWidth / 2) cut = kStatusWidth;
  }
  Status(std::string_view(*error).substr(0, cut));
  const std::string rest = error->substr(std::min(error->size(), cut + (cut < error->size() && (*error)[cut] == ' ')));
  if (!rest.empty()) {
    console_.Locate(kSecondMessageRow, 1);
    console_.Write(rest.substr(0, kStatusWidth));
  }
  TimedPause();
  if (!rest.empty()) {
    console_.Locate(kSecondMessageRow, 1);
    console_.Write(std::string(kStatusWidth, ' '));
  }
  printer_.EndJob();
  printer_.TakeError();  // the end of the failed job may report it once more
  return true;
}

ReportProgram::Printing ReportProgram::CheckPrinter() {
  if (PrinterFault()) return Printing::kFault;
  if (printer_.TakeGivenUp()) return Printing::kGivenUp;
  return Printing::kGoesOn;
}

ReportProgram::Printing ReportProgram::EndPrintJob(JobEnd how) {
  if (how == JobEnd::kAbort) {
    printer_.Abort();
  } else {
    printer_.EndJob();
  }
  std::optional<std::string> file = printer_.TakeDelivered();
  if (file && how != JobEnd::kLeaving) {
    if (delivered_line_.empty()) row_24_was_ = console_.screen().At(24, 1);
    delivered_line_ = (report_messages::kReportWrittenTo + OutsideTextOnScreen(*file)).substr(0, kStatusWidth);
    DrawDeliveredLine(true);
    editor_.BeforeNextKey([this] {
      delivered_line_.clear();
      DrawDeliveredLine(false);
    });
  }
  return CheckPrinter();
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

bool ReportProgram::WatchPrinter(bool waiting) {
  if (!waiting) {
    if (printer_waiting_) Status(printing_status_);
    printer_waiting_ = false;
    return false;
  }
  const std::string& waiting_text = sorted_run_ ? report_messages::kPrinterWaitSorted : report_messages::kPrinterWait;
  if (!printer_waiting_) Status(waiting_text);
  printer_waiting_ = true;
  for (;;) {
    const std::string key = console_.ReadKey();
    if (key.empty()) return false;
    if (!sorted_run_) return true;
    const char letter = key.size() == 1 ? AsciiUpper(key[0]) : 0;
    if (letter == 'A') return true;
    if (letter == 'P') {
      Status(report_messages::kPrintingPaused);
      WaitKey(console_);
      Status(waiting_text);
    } else if (letter == 'R') {
      kept_run_key_ = key;  // the run acts on it once the printer takes the line
    }
  }
}

std::string ReportProgram::NextRunKey() {
  if (!kept_run_key_.empty()) return std::exchange(kept_run_key_, std::string());
  return console_.ReadKey();
}

}  // namespace korvant
