// The curses side of the terminal console, shared by its parts (start,
// draw, keys); internal to platform/real/.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/real/terminal_decoder.h"

namespace korvant {

// What a cell of the terminal shows, or how text is about to be written:
// its character (a glyph, or a character of the terminal's line-drawing
// set) and its colours (-1: the terminal's default) and attributes.
struct Pen {
  short fg = -1;
  short bg = -1;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};
struct ShownCell {
  char32_t glyph = U' ';
  bool line_set = false;
  Pen pen;
  bool operator==(const ShownCell&) const = default;
};

struct TerminalState {
  enum class Mode { kPlain, kFull, kSuspended };
  Mode mode = Mode::kPlain;
  bool resume_full = false;  // Suspend left the full screen
  std::deque<std::string> held_keys;  // typed while the terminal was too small
  std::string pending;       // bytes read from the terminal, not yet a key
  KeyTable key_table;        // the terminal's key sequences
  double last_check = -1;    // when ReadKey last asked the terminal (monotonic)
  SCREEN* curses = nullptr;
  bool utf8 = false;
  bool glyph_ok[256] = {};   // shown as its Unicode glyph (one column wide)
  int colours = 0;           // 0: no colour
  uint64_t drawn_version = 0;
  bool drawn = false;
  // The renderer's knowledge of the terminal (terminal_draw.cpp): what each
  // cell shows (empty: unknown, the next frame clears), where the cursor
  // is (-1: unknown; a column of `shown_cols` is the wrap pending after the
  // last one), the pen set, whether the line-drawing set is on, and
  // whether the cursor is shown (-1: unknown).
  std::vector<ShownCell> shown;
  int shown_rows = 0, shown_cols = 0;
  int at_row = -1, at_col = -1;
  Pen pen;
  bool line_set_on = false;
  int cursor_state = -1;
};

}  // namespace korvant
