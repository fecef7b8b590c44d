// The full-screen renderer: draws the 80 x 25 screen, which is the truth,
// on the terminal through its terminfo capabilities (terminal_caps),
// sending only the cells that differ from what the terminal shows (a forced
// frame clears and sends all). Promises: a frame is drawn only when the screen's
// version moved since the last one (or when forced: a resize, a hand-back);
// each cell shows as LookOf says, as its glyph where the terminal can show
// it in one column, else as the terminal's own line-drawing or an ASCII
// stand-in; without colour, bright is bold and a dark-on-light pair is
// reversed; the border colour fills whatever lies beyond 80 x 25; a
// terminal smaller than that shows a request to enlarge it instead, and
// nothing of the screen is lost. Internal to platform/real/.
#pragma once

#include "platform/real/terminal_state.h"
#include "platform/screen.h"

namespace korvant {

void Draw(TerminalState& s, const Screen& screen, bool force);
// Before the terminal is handed back: the pen reset, the cursor shown, and
// the next frame drawn whole.
void LeaveFrames(TerminalState& s);
// The terminal is smaller than 80 x 25.
bool TooSmall();

}  // namespace korvant
