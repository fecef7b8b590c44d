/*
 * Turns the grid of cells into one string of escape sequences. The colours last sent are carried
 * from cell to cell and from row to row, so a colour sequence goes out only where a cell differs
 * from the one before it.
 */
#include "platform/real/plain_screen.h"

#include "platform/real/terminal_mapping.h"
#include "platform/real/terminal_text.h"

namespace korvant {

std::string PlainScreen(const Screen& screen, bool utf8) {
  constexpr int kAnsiColours = 16;
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int fg = -1, bg = -1;
  for (int row = 1; row <= Screen::kRows; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen.At(row, col);
      if (cell.fg != fg || cell.bg != bg) {
        fg = cell.fg;
        bg = cell.bg;
        const TerminalColours shown = LookOf(cell, kAnsiColours).colours;
        // Colours 0 to 7 use codes from 30 and 40, 8 to 15 the bright ones from 90 and 100:
        // foreground 12 gives 94.
        out += "\x1b[" + std::to_string(shown.fg < 8 ? 30 + shown.fg : 90 + shown.fg - 8) + ";" +
               std::to_string(shown.bg < 8 ? 40 + shown.bg : 100 + shown.bg - 8) + "m";
      }
      // The last cell of the last row is left alone: writing it would scroll.
      if (row == Screen::kRows && col == Screen::kCols) break;
      out += TerminalText(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1), utf8, Controls::kGlyphs);
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(screen.CursorRow()) + ";" + std::to_string(screen.CursorCol()) + "H";
  return out;
}

}  // namespace korvant
