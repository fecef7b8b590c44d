// The screen shown on the plain terminal before a child program runs, so
// that its output appears below what the screen showed, as on the old
// machine. Promises: the terminal is cleared and the 80 x 25 screen written
// row by row with ANSI colours (16, from LookOf) and the glyphs of
// TerminalText; the last cell of the last row is left alone (writing it
// would scroll); the cursor ends where the program left it, colours reset.
// Internal to platform/real/.
#pragma once

#include <string>

#include "platform/screen.h"

namespace korvant {

// The bytes that draw `screen` on a plain ANSI terminal.
std::string PlainScreen(const Screen& screen, bool utf8);

}  // namespace korvant
