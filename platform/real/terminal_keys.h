// Key input of the terminal console. Promises: the terminal's bytes become
// keys by DecodeKey (terminal_decoder.h) with the terminal's own key table,
// in the program's codes (platform/keys.h; keys without a code dropped); a
// resize redraws and reads on; keys typed while the terminal is too small
// to show the screen are held and given out, in order, only once it is
// large enough again. Reading never blocks, except for the Esc delay when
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
