// The text console both programs draw on and read keys from: the operations
// of the old machine's console, nothing more. Output is applied to one
// 80 x 25 Screen here, the same for every backend; input, sound and the
// hand-back to the OS are the backend's. Implemented by TerminalConsole
// (ncursesw, platform/real/terminal_real.cpp) and ScriptedConsole (tests).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace korvant {

// Thrown out of a key wait when the program is asked to end (SIGTERM, SIGHUP,
// SIGINT). Key waits are the only points where every file is consistent.
class TerminationRequested : public std::runtime_error {
 public:
  TerminationRequested() : std::runtime_error("termination requested") {}
};

class Console {
 public:
  virtual ~Console() = default;

  // Output, identical for every backend.
  void SetColours(int fg, int bg, std::optional<int> border = std::nullopt);
  void ClearScreen();
  // 1-based; an omitted row or column keeps the current one.
  void Locate(std::optional<int> row, std::optional<int> col, std::optional<bool> visible = std::nullopt);
  int CursorRow() const { return screen_.CursorRow(); }
  int CursorCol() const { return screen_.CursorCol(); }
  // Acts on control characters 11, 12, 28, 29, 31; code 7 sounds the bell.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});

  // The next key: "" at once when none is waiting, else one character or
  // code 0 and a scan code (platform/keys.h). Never blocks.
  virtual std::string ReadKey() = 0;
  // Called by every wait after an empty ReadKey: shows the screen and blocks
  // until a key may be waiting, the terminal's size changed or a signal
  // came, and, when `deadline` is given, until that time on the monotonic
  // clock (Clock::MonotonicSeconds) at the latest; nothing else wakes it.
  // It may return early: the wait reads and checks again. The scripted
  // console counts the call and lets its clock run. May throw
  // TerminationRequested.
  virtual void WaitUntil(std::optional<double> deadline) = 0;
  // A wait with no deadline: for a key only.
  void Idle() { WaitUntil(std::nullopt); }
  // Line input on the plain terminal (before the full screen is up, as the
  // start-up's "press Enter"): writes the prompt, echoes, returns the line.
  virtual std::string ReadLine(std::string_view prompt) = 0;

  virtual void Tone(int hz, int ticks) = 0;
  virtual void Beep() = 0;
  virtual void FunctionKeysOff() = 0;

  const Screen& screen() const { return screen_; }

 protected:
  // Lets a backend redraw or note a change after output; default nothing.
  virtual void OnOutput() {}

  Screen screen_;
};

// Polls until a key arrives (Idle between polls) and returns it.
std::string WaitKey(Console& console);

}  // namespace korvant
