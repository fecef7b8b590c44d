// The console on a real terminal (ncursesw; terminal_real.cpp and its parts). It starts on
// the plain terminal, where the start-up text and its "press Enter" line
// appear as ordinary terminal output, and takes the full screen on the first
// full-screen operation. The 80 x 25 screen is drawn at the top left in code
// page 437 glyphs and DOS colours; keys come back in the program's codes
// (platform/keys.h). Tests use ScriptedConsole instead.
//
// What it sends: curses only sets the terminal up (its modes, the full
// screen, the keypad) and gives the terminfo entry, read once into a table
// (terminal_caps); the renderer (terminal_frame) builds each frame from that
// table's capabilities (cup, cr, cud1, cub1, sgr0, bold, rev, setaf, setab,
// smacs, rmacs, el where the terminal erases in colour, rep for runs of one
// single-byte character, civis, cnorm), never from escape sequences of its
// own, and terminal_draw writes it. It knows what every cell shows, where
// the cursor is and which pen is set, and sends only the cells that
// changed, keeping the pen between frames (curses resets it after every
// frame, which cost 24 of the 35 bytes of an echoed key): a typed key's
// echo is the character, plus a pen change or a cursor move where the field
// needs one.
//
// How it waits: WaitUntil blocks in ppoll() on the terminal and the signal
// pipe (signals) until a byte, an end signal or a resize arrives, or until
// its deadline; nothing else wakes the process. ReadKey answers
// "no key" without asking the terminal when it asked less than a
// millisecond before and nothing is read ahead: a loop that checks for a key
// once per record then costs one clock read per record, and a key typed
// during it is seen within a millisecond, at the next record as the user
// sees it. Keys are decoded by DecodeKey (terminal_decoder.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace korvant {

struct TerminalState;  // terminal_state.h

class TerminalConsole : public Console {
 public:
  // Installs the process's signal handlers (signals.h: an end signal ends
  // the program at its next wait; a crash gives the terminal back first).
  // One at a time.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  std::string ReadKey() override;
  void WaitUntil(std::optional<double> deadline) override;
  std::string ReadLine(std::string_view prompt) override;
  void Tone(int hz, int ticks) override;
  void Beep() override;
  void FunctionKeysOff() override;

  // Hands the terminal to a child program (the full screen, if up, is left)
  // and takes it back afterwards; Resume redraws only when Suspend left the
  // full screen. Suspend alone leaves the plain terminal until the next
  // full-screen operation.
  void Suspend();
  void Resume();
  // As Suspend, then the 80 x 25 screen is drawn on the plain terminal with
  // the cursor where the program left it, so that a child program's output
  // appears below what the screen showed, as on the old machine.
  void SuspendShowingScreen();

 protected:
  void OnOutput() override;

 private:
  std::unique_ptr<TerminalState> state_;
};

// Gives the terminal back at once (cooked mode, cursor shown); for crash
// paths: std::terminate and atexit handlers. Safe to call more than once.
void RestoreTerminalNow();

}  // namespace korvant
