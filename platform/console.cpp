/*
 * Applies each output call to the shared Screen first and then calls OnOutput, so a backend's hook
 * sees the finished change. WaitKey turns the non-blocking ReadKey into a wait.
 */
#include "platform/console.h"

namespace korvant {

void Console::SetColours(int fg, int bg, std::optional<int> border) {
  screen_.SetColours(fg, bg);
  if (border) screen_.SetBorder(*border);
  OnOutput();
}

void Console::ClearScreen() {
  screen_.Clear();
  OnOutput();
}

void Console::Locate(std::optional<int> row, std::optional<int> col, std::optional<bool> visible) {
  screen_.Locate(row.value_or(screen_.CursorRow()), col.value_or(screen_.CursorCol()));
  if (visible) screen_.SetCursorVisible(*visible);
  OnOutput();
}

void Console::Write(std::string_view text) {
  // The count comes back from the screen, and the bells sound only after OnOutput has run.
  int bells = screen_.Write(text);
  OnOutput();
  for (int i = 0; i < bells; ++i) Beep();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  screen_.NewLine();
  OnOutput();
}

std::string WaitKey(Console& console) {
  for (;;) {
    std::string key = console.ReadKey();
    if (!key.empty()) return key;
    console.Idle();
  }
}

}  // namespace korvant
