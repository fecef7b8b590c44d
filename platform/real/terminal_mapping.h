// The terminal console's fixed translations, kept apart from the curses
// calls so they can be tested as tables: terminal keys to the program's key
// codes, DOS colour numbers to ANSI colour numbers, a cell to its look.
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace korvant {

// A key as ncurses reports it: `ch` is a character (is_key_code false) or a
// KEY_* code (is_key_code true). Returns the program's key (platform/keys.h),
// or "" for a key the programs have no code for.
std::string MapCursesKey(int ch, bool is_key_code);

// DOS colour 0-15 to the ANSI colour number 0-15 (DOS 1 blue is ANSI 4).
int AnsiColour(int dos_colour);

// The ANSI colours and boldness that show a DOS colour pair on a terminal
// with `colours` colours: 16 or more shows them directly; with 8 a bright
// foreground becomes bold and a bright background its dark twin.
struct TerminalColours {
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool operator==(const TerminalColours&) const = default;
};
TerminalColours MapColours(int dos_fg, int dos_bg, int colours);

// The character a code page 437 code shows as: its glyph, a blank for 0.
char32_t ShownGlyph(uint8_t code);

// How a cell of the 80 x 25 screen shows on a terminal with `colours`
// colours (at least 8): the one mapping both renderers use, the full screen
// and the plain-terminal screen.
struct CellLook {
  char32_t glyph = U' ';
  TerminalColours colours;
};
CellLook LookOf(const Cell& cell, int colours);

}  // namespace korvant
