#include <algorithm>

#include "entry/data_entry.h"
#include "entry/messages.h"
#include "entry/notice_box.h"
#include "screen/form.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

// Opened for reading and closed again: the old existence test. A file that
// is there but cannot be read (a pipe, a device, no permission) is no missing
// file: the program ends saying why.
Status OpenStartUpText(Files& files) {
  std::unique_ptr<File> text;
  return files.Open(messages::kStartUpText, OpenMode::kReadOnly, text);
}

// Waits for a line ended by Enter, echoing what is typed; the line is ignored.
void WaitForLine(Console& console) {
  int typed = 0;
  for (;;) {
    const std::string key = WaitKey(console);
    if (key == "\r") return;
    if (key == "\b") {
      if (typed > 0) {
        console.Write("\x1D \x1D");
        --typed;
      }
    } else if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
      console.Write(key);
      ++typed;
    }
  }
}

void MissingStartUpText(Console& console) {
  console.Beep();
  console.ClearScreen();
  console.Locate(12, 20);
  console.Write(messages::kMissingStartUpText);
  WaitForLine(console);
  LeaveScreen(console);
}

}  // namespace

// What Catalogue::Open found wrong and mended, on a screen of its own in
// the start-up colours: one line each from row 1, the key hint on row 25,
// one key, and then the form is drawn over it.
void DataEntry::ShowOpenWarning() {
  if (open_warning_.empty()) return;
  console_.SetColours(15, 1, 1);
  console_.ClearScreen();
  std::string_view rest = open_warning_;
  for (int row = 1; !rest.empty() && row < Screen::kRows; ++row) {
    const size_t end = rest.find('\n');
    console_.Locate(row, 1);
    console_.Write(rest.substr(0, std::min<size_t>(end, Screen::kCols - 1)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  HintAndWait();
  open_warning_.clear();
}

void DataEntry::ShowRecordCount() {
  console_.SetColours(14, 1);
  console_.Locate(1, 61);
  WriteNumber(console_, NumberFormat::kCount, catalogue_->LiveCount());
  console_.Write(messages::kRecordsSuffix);
  console_.Locate(1, 1);
  console_.SetColours(15, 0);
}

void DataEntry::ClearNoticeArea() {
  console_.SetColours(14, 1);
  for (int row = kNoticeTopRow; row < kNoticeTopRow + 8; ++row) {
    console_.Locate(row, kNoticeCol);
    console_.Write(std::string(kNoticeWidth, ' '));
  }
  console_.SetColours(7, 0);
}

DataEntry::Step DataEntry::MainMenu() {
  for (;;) {
    StatusLine(messages::kMenuPrompt);
    const std::string answer = editor_.FreshEntry(1);
    console_.SetColours(7, 0);
    if (IsAnswer(answer, 'A')) return Step::kAdd;
    if (IsAnswer(answer, 'G')) return Step::kGet;
    if (IsAnswer(answer, 'E')) {
      LeaveScreen(console_);
      return Step::kEnd;
    }
    if (IsAnswer(answer, 'S')) return Step::kSearch;
    if (IsAnswer(answer, 'P')) {
      console_.Locate(23, 1);
      console_.Write(std::string(70, ' '));
      console_.Locate(23, 1);
      console_.Write(messages::kPrinterPrompt);
      WaitKey(console_);
      return Step::kPrint;
    }
    // Backspace on the empty answer (the back-up signal) lands here too.
    ErrorTone(console_);
  }
}

std::optional<EntryOutcome> DataEntry::StartUp() {
  if (!back_from_report_) {
    const Status text = OpenStartUpText(platform_.files);
    if (text.kind() == Status::Kind::kMissing) {
      MissingStartUpText(console_);
      return EntryOutcome{EntryExit::kEnd, {}, true};
    }
    if (!text.ok()) return EntryOutcome{EntryExit::kEnd, text};
    platform_.shell.Run(messages::kTypeStartUpText);
    console_.ReadLine("");
  }
  console_.FunctionKeysOff();
  console_.SetColours(15, 1, 1);
  console_.ClearScreen();
  // Nothing is open yet, so there are no file buffers to flush here.
  first_menu_ = true;
  if (back_from_report_) notice_shown_ = true;
  date_text_ = DateText(platform_.clock.Today());
  // The prepared strings, the field table and the record buffer layout are
  // built with the program object.
  CatalogueOpen open = Catalogue::Open(platform_.files, table_, catalogue_);
  if (!open.status.ok()) {
    LeaveScreen(console_);
    return EntryOutcome{EntryExit::kEnd, open.status};
  }
  open_warning_ = open.warning;
  ShowOpenWarning();
  return std::nullopt;
}

DataEntry::Step DataEntry::MainScreen() {
  DrawForm(console_, date_text_, kDataEntryTitle, true);
  if (!notice_shown_) ShowNoticeBox();
  if (first_menu_) {
    // At a fresh start this is the key that closes the notice box; after a
    // restart from the report program it does not wait.
    KeyPause(false);
    first_menu_ = false;
  }
  values_ = FieldValues(table_.Count());
  FieldsToBuffer(table_, values_, buffer_);
  ShowRecordCount();
  ClearNoticeArea();
  return MainMenu();
}

}  // namespace korvant
