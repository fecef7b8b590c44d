// The terminal console's state, shared by its parts (start, draw, keys):
// the curses side, the capabilities read at start, the renderer's state
// (terminal_frame.h) and the key reader's, each its own struct. Internal to
// platform/real/.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string>

#include "platform/real/terminal_caps.h"
#include "platform/real/terminal_decoder.h"
#include "platform/real/terminal_frame.h"

namespace korvant {

// The key reader's state (terminal_keys.cpp).
struct KeyState {
  KeyTable table;          // the terminal's key sequences
  std::string pending;     // bytes read from the terminal, not yet a key
  double last_check = -1;  // when ReadKey last asked the terminal (monotonic)
};

struct TerminalState {
  enum class Mode { kPlain, kFull, kSuspended };
  Mode mode = Mode::kPlain;
  bool resume_full = false;  // Suspend left the full screen
  SCREEN* curses = nullptr;
  bool utf8 = false;
  TerminalCaps caps;  // filled once, when curses starts
  RendererState renderer;
  KeyState keys;
};

}  // namespace korvant
