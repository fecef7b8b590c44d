// The renderer's one writer: draws the screen on the terminal by Frame
// (terminal_frame.h) and writes its bytes out in one write(). A frame is
// drawn only when the screen's version moved since the last one, or when
// forced (a resize, a hand-back). Internal to platform/real/.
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
