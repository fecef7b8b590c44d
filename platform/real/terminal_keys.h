// Key input of the terminal console. Promises: the terminal's bytes become
// keys by DecodeKey (terminal_decoder.h) with the terminal's own key table,
// in the program's codes (platform/keys.h; keys without a code dropped); a
// resize redraws and reads on; keys typed while the terminal is too small
// to show the screen are dropped (Ctrl-C is a signal, not a key: it still
// ends the program). Reading never blocks, except for the Esc delay when
// the bytes so far are part of a key. Waiting blocks in poll() until there
// is something to do: no time-outs, no wake-ups while nothing happens.
// Internal to platform/real/.
#pragma once

#include <optional>
#include <string>

#include "platform/real/terminal_decoder.h"
#include "platform/real/terminal_state.h"
#include "platform/screen.h"

namespace korvant {

// The terminal's key table: its terminfo key capabilities, with the cursor
// keys in both of their modes and the keypad's application-mode keys
// (KeypadKeys) besides. Needs the curses terminal set up.
KeyTable TerminfoKeyTable();

// What TakeKey found in the bytes read so far.
struct TakenKey {
  std::string key;       // the first key to act on; "" for none
  bool partial = false;  // the bytes left begin a key that may go on
};

// Takes the whole keys at the front of `pending` (DecodeKey; `quiet` as
// there) up to the first one to act on. While `hidden` (the screen cannot
// be seen) there is none: every key is dropped with its bytes.
TakenKey TakeKey(std::string& pending, const KeyTable& table, bool utf8, bool quiet, bool hidden);

// The next key in full-screen mode, or "".
std::string NextKey(TerminalState& s, const Screen& screen);

// Blocks until the terminal has bytes to read (when `watch_terminal`), a
// signal came (an end signal, a resize), or the monotonic clock
// (MonotonicNow, monotonic.h) reaches `deadline`.
// Returns whether the terminal has bytes. A terminal that is gone ends the
// program at the next check.
bool WaitForTerminal(bool watch_terminal, std::optional<double> deadline);

// A line typed on the plain terminal (cooked mode) up to Enter or the end of
// input, as code page 437. Throws TerminationRequested on an end signal.
std::string ReadPlainLine(bool utf8);

}  // namespace korvant
