#include "entry/start_up.h"

#include "storage/data_file.h"
#include "entry/key_pause.h"
#include "entry/messages.h"
#include "entry/notice_box.h"

namespace korvant {

namespace {

bool StartUpTextExists(Files& files) {
  // Opened for reading and closed again: the old existence test.
  return files.Open(messages::kStartUpText, OpenMode::kReadOnly).status == OpenStatus::kOk;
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

// What Catalogue::Open found wrong and mended, one line at a time on the
// status line until a key, then rows 23 to 25 are blue again.
void ShowOpenWarning(RunState& state) {
  if (state.open_warning.empty()) return;
  Console& console = state.console;
  std::string_view rest = state.open_warning;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    console.SetColours(14, 1);
    console.Locate(23, 1);
    console.Write(std::string(2 * Screen::kCols, ' '));  // a long line runs on into row 24
    ShowProblem(state, rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  console.SetColours(15, 1);
  console.Locate(23, 1);
  console.Write(std::string(2 * Screen::kCols, ' '));
  console.Write(std::string(Screen::kCols - 1, ' '));  // the last cell of row 25 would scroll
  state.open_warning.clear();
}

void ShowRecordCount(RunState& state) {
  Console& console = state.console;
  console.SetColours(14, 1);
  console.Locate(1, 61);
  console.WriteNumber(NumberFormat::kCount, state.catalogue->LiveCount());
  console.Write(messages::kRecordsSuffix);
  console.Locate(1, 1);
  console.SetColours(15, 0);
}

void ClearNoticeArea(RunState& state) {
  Console& console = state.console;
  console.SetColours(14, 1);
  for (int row = kNoticeTopRow; row < kNoticeTopRow + 8; ++row) {
    console.Locate(row, kNoticeCol);
    console.Write(std::string(kNoticeWidth, ' '));
  }
  console.SetColours(7, 0);
}

Next MainMenu(RunState& state) {
  Console& console = state.console;
  for (;;) {
    state.StatusLine(messages::kMenuPrompt);
    const std::string answer = state.editor.FreshEntry(1);
    console.SetColours(7, 0);
    if (IsAnswer(answer, 'A')) return Next::kAdd;
    if (IsAnswer(answer, 'G')) {
      state.entry_mode = EntryMode::kGet;
      state.match_counter = 0;
      return Next::kGet;
    }
    if (IsAnswer(answer, 'E')) {
      LeaveScreen(console);
      return Next::kEnd;
    }
    if (IsAnswer(answer, 'S')) return Next::kSearch;
    if (IsAnswer(answer, 'P')) {
      console.Locate(23, 1);
      console.Write(std::string(70, ' '));
      console.Locate(23, 1);
      console.Write(messages::kPrinterPrompt);
      WaitKey(console);
      return Next::kPrint;
    }
    // Backspace on the empty answer (the back-up signal) lands here too.
    ErrorTone(console);
  }
}

}  // namespace

std::optional<EntryOutcome> StartUp(RunState& state) {
  Console& console = state.console;
  Platform& platform = state.platform;
  if (!state.back_from_report) {
    if (!StartUpTextExists(platform.files)) {
      MissingStartUpText(console);
      return EntryOutcome{EntryExit::kEnd, {}};
    }
    platform.shell.Run(messages::kTypeStartUpText);
    console.ReadLine("");
  }
  console.FunctionKeysOff();
  console.SetColours(15, 1, 1);
  console.ClearScreen();
  // Nothing is open yet, so there are no file buffers to flush here.
  state.first_menu = true;
  if (state.back_from_report) state.notice_shown = true;
  state.date_text = DateText(platform.clock.Today());
  // The prepared strings, the field table and the record buffer layout are
  // built with the run state.
  CatalogueOpen open = Catalogue::Open(platform.files, state.table, state.catalogue);
  if (open.status != DataOpenStatus::kOk) {
    LeaveScreen(console);
    return EntryOutcome{EntryExit::kEnd, open.message};
  }
  state.open_warning = open.warning;
  return std::nullopt;
}

Next MainScreen(RunState& state) {
  Console& console = state.console;
  DrawForm(console, state.date_text, kDataEntryTitle, true);
  if (!state.notice_shown) ShowNoticeBox(state);
  state.entry_mode = EntryMode::kNone;
  if (state.first_menu) {
    // At a fresh start this is the key that closes the notice box; after a
    // restart from the report program it does not wait.
    KeyPause(state, false);
    state.first_menu = false;
    ShowOpenWarning(state);
  }
  state.values = FieldValues(state.table.Count());
  FieldsToBuffer(state.table, state.values, state.buffer);
  ShowRecordCount(state);
  ClearNoticeArea(state);
  return MainMenu(state);
}

}  // namespace korvant
