// The terminal console: the seam's Console on a real terminal. Its parts:
// signals (the process's signals, crash restore), terminal_start (taking
// the full screen, reading the capabilities), terminal_frame (the renderer)
// and terminal_draw (its writer), terminal_keys (key input),
// plain_screen (the screen written on the plain terminal before a child
// program runs). Invariants:
// - Output only changes screen_; the terminal is drawn from screen_ in
//   ReadKey and WaitUntil, and only when screen_.Version() moved (or after
//   a resize or a hand-back), so a typed character shows before the wait.
// - While curses owns the terminal, a crash signal gives it back first.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <stdexcept>

#include "platform/keys.h"
#include "platform/real/monotonic.h"
#include "platform/real/plain_screen.h"
#include "platform/real/signals.h"
#include "platform/real/terminal.h"
#include "platform/real/terminal_draw.h"
#include "platform/real/terminal_keys.h"
#include "platform/real/terminal_start.h"
#include "platform/real/terminal_text.h"

namespace korvant {

namespace {
TerminalConsole* g_console = nullptr;
// How often ReadKey asks the terminal at most.
constexpr double kReadinessSeconds = 0.001;
}  // namespace

TerminalConsole::TerminalConsole() : state_(std::make_unique<TerminalState>()) {
  if (g_console != nullptr) throw std::logic_error("only one terminal console at a time");
  g_console = this;
  std::setlocale(LC_ALL, "");
  state_->utf8 = Utf8Locale();
  InstallSignals(RestoreTerminalNow);
}

TerminalConsole::~TerminalConsole() {
  TerminalState& s = *state_;
  if (s.curses != nullptr) {
    if (s.mode == TerminalState::Mode::kFull) {
      LeaveFrames(s);
      endwin();
      // Leaving the full screen brings back what the terminal showed before
      // it (the start-up text): the program ends on a cleared screen. Curses
      // sends it, past the renderer, with any padding the entry asks for.
      char* clear = tigetstr(const_cast<char*>("clear"));
      if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) putp(clear);
      std::fflush(stdout);
    }
    delscreen(s.curses);
    s.curses = nullptr;
  }
  std::fflush(stdout);
  RemoveSignals();
  g_console = nullptr;
}

void RestoreTerminalNow() {
  if (g_console != nullptr) g_console->Suspend();
  RestoreArmed(false);
}

void TerminalConsole::OnOutput() { EnterFullScreen(*state_); }

std::string TerminalConsole::ReadKey() {
  ThrowIfTerminationRequested();
  EnterFullScreen(*state_);  // the first key read takes the full screen
  TerminalState& s = *state_;
  // A loop that checks for a key between records asks far more often than
  // anyone types: within a millisecond of the last look, with nothing read
  // ahead, the answer is "no key" without asking the terminal (or drawing).
  const double now = MonotonicNow();
  KeyState& keys = s.keys;
  if (keys.pending.empty() && !ResizePending() && now >= keys.last_check && now - keys.last_check < kReadinessSeconds) {
    return "";
  }
  keys.last_check = now;
  Draw(s, screen_, !s.renderer.drawn);
  return NextKey(s, screen_);
}

void TerminalConsole::WaitUntil(std::optional<double> deadline) {
  ThrowIfTerminationRequested();
  TerminalState& s = *state_;
  const bool full = s.mode == TerminalState::Mode::kFull;
  if (full) Draw(s, screen_, !s.renderer.drawn);
  if (s.keys.pending.empty()) WaitForTerminal(full, deadline);
  s.keys.last_check = -1;  // whatever woke the wait, the next ReadKey looks
  ThrowIfTerminationRequested();
}

std::string TerminalConsole::ReadLine(std::string_view prompt) {
  TerminalState& s = *state_;
  if (s.mode == TerminalState::Mode::kFull) {
    Write(prompt);
    std::string line;
    for (;;) {
      std::string key = WaitKey(*this);
      if (key == keys::kEnter) break;
      if (key == keys::kBackspace) {
        if (!line.empty()) {
          line.pop_back();
          Write("\x1d \x1d");
        }
      } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && line.size() < 255) {
        line += key;
        Write(key);
      }
    }
    screen_.NewLine();
    return line;
  }
  ThrowIfTerminationRequested();
  std::fflush(stdout);
  WriteAll(STDOUT_FILENO, TerminalText(prompt, s.utf8, Controls::kGlyphs));
  return ReadPlainLine(s.utf8);
}

void TerminalConsole::Tone(int, int) { Beep(); }

void TerminalConsole::Beep() {
  if (state_->mode == TerminalState::Mode::kFull) {
    beep();
  } else {
    std::fflush(stdout);
    WriteAll(STDOUT_FILENO, "\a");
  }
}

// A terminal has no function-key legend to hide; F1 to F10 keep their codes
// and the editor ignores them.
void TerminalConsole::FunctionKeysOff() { EnterFullScreen(*state_); }

void TerminalConsole::Suspend() {
  TerminalState& s = *state_;
  if (s.mode != TerminalState::Mode::kFull) return;
  RestoreArmed(false);
  LeaveFrames(s);
  endwin();
  std::fflush(stdout);
  s.mode = TerminalState::Mode::kSuspended;
  s.resume_full = true;
}

void TerminalConsole::SuspendShowingScreen() {
  TerminalState& s = *state_;
  const bool was_full = s.mode == TerminalState::Mode::kFull;
  Suspend();
  if (!was_full) return;
  WriteAll(STDOUT_FILENO, PlainScreen(screen_, s.utf8));
}

void TerminalConsole::Resume() {
  TerminalState& s = *state_;
  if (!s.resume_full) return;
  EnterFullScreen(s);
  Draw(s, screen_, true);
}

}  // namespace korvant
