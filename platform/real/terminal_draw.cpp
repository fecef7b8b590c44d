/*
 * Asks curses only for the terminal's size; frames go past it, straight to standard output.
 */
#include "platform/real/terminal_draw.h"

#include <unistd.h>

#include "platform/real/terminal_frame.h"
#include "platform/real/terminal_text.h"

namespace korvant {

bool TooSmall() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows < Screen::kRows || cols < Screen::kCols;
}

void Draw(TerminalState& s, const Screen& screen, bool force) {
  RendererState& r = s.renderer;
  // LeaveFrames does not touch drawn or drawn_version, so the first frame after a hand-back has to
  // be forced.
  if (!force && r.drawn && screen.Version() == r.drawn_version) return;
  r.drawn = true;
  r.drawn_version = screen.Version();
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  WriteAll(STDOUT_FILENO, Frame(s.caps, r, screen, rows, cols, force));
}

void LeaveFrames(TerminalState& s) { WriteAll(STDOUT_FILENO, LeaveFrames(s.caps, s.renderer)); }

}  // namespace korvant
