/*
 * Translates curses key numbers into the program's key strings, and DOS colour pairs and cell
 * codes into what a terminal shows. No function keeps state or sends anything to the terminal. A
 * cell goes through LookOf, which takes its glyph from ShownGlyph and its colours from MapColours,
 * and that in turn uses AnsiColour for each number.
 */
#include <curses.h>

#include "core/cp437.h"
#include "platform/keys.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

std::string MapCursesKey(int ch, bool is_key_code) {
  using namespace keys;
  if (!is_key_code) {
    switch (ch) {
      case 8:
      case 127:
        return kBackspace;  // ^H or ^?, by terminal
      case 10:
      case 13:
        return kEnter;  // by icrnl/nl setting
      case 0:
        return "";  // would read as an extended-key prefix
      default:
        if (ch > 0 && ch < 128) return std::string(1, static_cast<char>(ch));
        return "";
    }
  }
  // Relies on KEY_F(n) numbers being consecutive: KEY_F(10) gives kF1 + 9. F11 and F12 are looked
  // up by name below, not by this sum.
  if (ch >= KEY_F(1) && ch <= KEY_F(10)) return Scan(static_cast<unsigned char>(kF1 + (ch - KEY_F(1))));
  switch (ch) {
    case KEY_BACKSPACE:
      return kBackspace;
    case KEY_ENTER:
      return kEnter;
    case KEY_F(11):
      return Scan(kF11);
    case KEY_F(12):
      return Scan(kF12);
    case KEY_UP:
      return Scan(kUp);
    case KEY_DOWN:
      return Scan(kDown);
    case KEY_LEFT:
      return Scan(kLeft);
    case KEY_RIGHT:
      return Scan(kRight);
    case KEY_HOME:
    case KEY_A1:
      return Scan(kHome);
    case KEY_END:
    case KEY_C1:
      return Scan(kEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return Scan(kPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return Scan(kPgDn);
    case KEY_IC:
      return Scan(kIns);
    case KEY_DC:
      return Scan(kDel);
    case KEY_BTAB:
      return Scan(15);  // Shift-Tab
    default:
      return "";
  }
}

int AnsiColour(int dos_colour) {
  // DOS counts blue, green, red as bits 1, 2, 4; ANSI counts red, green, blue.
  static constexpr int kDark[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Bit 8, the brightness, passes around the table: 14 has low bits 6, which give 3, and 3 + 8 is
  // 11.
  int c = dos_colour & 15;
  return kDark[c & 7] + (c & 8);
}

TerminalColours MapColours(int dos_fg, int dos_bg, int colours) {
  TerminalColours t;
  if (colours >= 16) {
    t.fg = AnsiColour(dos_fg);
    t.bg = AnsiColour(dos_bg);
  } else {
    // Dropping bit 8 keeps both numbers within 0-7: 12 on 9 becomes bold 1 on 4.
    t.fg = AnsiColour(dos_fg & 7);
    t.bg = AnsiColour(dos_bg & 7);
    t.bold = (dos_fg & 8) != 0;
  }
  return t;
}

char32_t ShownGlyph(uint8_t code) { return code == 0 ? U' ' : cp437::ToUnicode(code); }

CellLook LookOf(const Cell& cell, int colours) {
  return CellLook{ShownGlyph(cell.ch), MapColours(cell.fg, cell.bg, colours)};
}

}  // namespace korvant
