// The curses side of the terminal console, shared by its parts (start,
// draw, keys); internal to platform/real/.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "platform/real/terminal_decoder.h"

namespace korvant {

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
  int max_pairs = 0;
  std::map<std::pair<int, int>, short> pairs;
  short next_pair = 1;
  uint64_t drawn_version = 0;
  bool drawn = false;
  int cursor_state = -1;
};

}  // namespace korvant
