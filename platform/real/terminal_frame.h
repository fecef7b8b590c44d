// The full-screen renderer as a function: from the terminal's capabilities
// (terminal_caps.h), what the terminal shows now and the 80 x 25 screen,
// which is the truth, to the bytes that make the terminal show the screen.
// It needs no terminal (terminal_draw writes the bytes out), so tests pin
// them exactly. Promises: only the cells that differ from what the terminal
// shows are sent (a forced frame, or one on a terminal of another size,
// clears and sends all); the pen is kept between frames, so a typed key's
// echo is its character, plus a pen change or a cursor move where needed;
// each cell shows as LookOf says, as the capabilities' glyph for its code;
// without colour, bright is bold and a dark-on-light pair is reversed; the
// border colour fills whatever lies beyond 80 x 25; a terminal smaller than
// that shows a request to enlarge it instead. Internal to platform/real/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/real/terminal_caps.h"
#include "platform/screen.h"

namespace korvant {

// How text is written, or what a cell shows: its colours (-1: the
// terminal's default) and attributes.
struct Pen {
  short fg = -1;
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};
struct ShownCell {
  char32_t glyph = U' ';
  bool line_set = false;  // a character of the terminal's line-drawing set
  Pen pen;
  bool operator==(const ShownCell&) const = default;
};

// The renderer's knowledge of the terminal.
struct RendererState {
  // What each cell shows (empty: unknown, the next frame clears), row by
  // row, on a terminal of `rows` x `cols`.
  std::vector<ShownCell> cells;
  int rows = 0, cols = 0;
  // Where the cursor is (-1: unknown); a column of `cols` is the wrap
  // pending after the last one.
  int at_row = -1, at_col = -1;
  Pen pen;                   // the pen set
  bool line_set_on = false;  // the line-drawing set is on
  int cursor_shown = -1;     // 1 shown, 0 hidden, -1 unknown
  // Which version of the screen the terminal shows (terminal_draw).
  bool drawn = false;
  uint64_t drawn_version = 0;
};

// The bytes that bring a terminal of `rows` x `cols` from what `state` says
// it shows to `screen`, with the cursor where the screen has it; `state`
// then says what the terminal shows after them.
std::string Frame(const TerminalCaps& caps, RendererState& state, const Screen& screen, int rows, int cols, bool force);

// Before the terminal is handed back: the pen reset and the cursor shown;
// the next frame is drawn whole.
std::string LeaveFrames(const TerminalCaps& caps, RendererState& state);

}  // namespace korvant
