// Taking the full screen. Promises: the first call starts curses on the
// terminal (cbreak, no echo, the keypad in application mode, no flow
// control, Ctrl-\ a plain key, Ctrl-C still an interrupt), reads its
// capabilities once (terminal_caps.h: its sequences, colours and which
// glyphs it can show) and its key table, and records the crash-restore
// sequence; a terminal that cannot put the cursor at a row and
// column is refused as an unknown one is; every call then leaves the
// console in full-screen mode with the next draw forced and the crash path
// armed. Throws std::runtime_error when the terminal cannot be used.
// Internal to platform/real/.
#pragma once

#include "platform/real/terminal_state.h"

namespace korvant {

void EnterFullScreen(TerminalState& s);

}  // namespace korvant
