// Key input of the terminal console. Promises: keys come back in the
// program's codes (platform/keys.h; wide characters as their code page 437
// code, keys without a code dropped); a resize redraws and reads on; keys
// typed while the terminal is too small to show the screen are held and
// given out, in order, only once it is large enough again. Reading never
// blocks: "" when no key is waiting. Internal to platform/real/.
#pragma once

#include <string>

#include "platform/real/terminal_state.h"
#include "platform/screen.h"

namespace korvant {

// The next key in full-screen mode, or "".
std::string NextKey(TerminalState& s, const Screen& screen);

// A short wait for a key (or a signal) without taking it; a terminal that
// is gone ends the program at the next check.
void WaitBriefly(bool full_screen);

// A line typed on the plain terminal (cooked mode) up to Enter or the end of
// input, as code page 437. Throws TerminationRequested on SIGTERM/HUP/INT.
std::string ReadPlainLine(bool utf8);

}  // namespace korvant
