#include "platform/real/terminal_draw.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

namespace {

// Line drawing in a locale without Unicode: the terminal's own line set.
chtype LineCharacter(uint8_t code) {
  switch (code) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return ACS_RTEE;
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return ACS_LTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    case 0x04: return ACS_DIAMOND;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0xF9: case 0xFA: return ACS_BULLET;
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0x1A: return ACS_RARROW;
    case 0x1B: return ACS_LARROW;
    default: return static_cast<chtype>(static_cast<unsigned char>(cp437::ToAscii(code)));
  }
}

short PairFor(TerminalState& s, int fg, int bg) {
  auto key = std::make_pair(fg, bg);
  auto it = s.pairs.find(key);
  if (it != s.pairs.end()) return it->second;
  short pair = 0;  // when the terminal has no pair left: its default colours
  if (s.next_pair < s.max_pairs && init_pair(s.next_pair, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
    pair = s.next_pair++;
  }
  s.pairs.emplace(key, pair);
  return pair;
}

// The curses attributes and colour pair that show a cell's colours.
std::pair<attr_t, short> Style(TerminalState& s, const Cell& cell) {
  if (s.colours == 0) {
    attr_t attr = A_NORMAL;
    if ((cell.fg & 8) != 0) attr |= A_BOLD;
    if (cell.bg != 0 && (cell.fg & 7) == 0) attr |= A_REVERSE;
    return {attr, 0};
  }
  TerminalColours t = LookOf(cell, s.colours).colours;
  return {t.bold ? A_BOLD : A_NORMAL, PairFor(s, t.fg, t.bg)};
}

void Put(TerminalState& s, int row0, int col0, const Cell& cell) {
  auto [attr, pair] = Style(s, cell);
  if (s.glyph_ok[cell.ch]) {
    wchar_t wc[2] = {static_cast<wchar_t>(LookOf(cell, s.colours).glyph), 0};
    cchar_t cc;
    setcchar(&cc, wc, attr, pair, nullptr);
    mvadd_wch(row0, col0, &cc);
  } else {
    wattr_set(stdscr, attr, pair, nullptr);
    mvaddch(row0, col0, LineCharacter(cell.ch));
  }
}

void SetCursor(TerminalState& s, int state) {
  if (s.cursor_state != state) {
    curs_set(state);
    s.cursor_state = state;
  }
}

}  // namespace

bool TooSmall() {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows < Screen::kRows || cols < Screen::kCols;
}

void Draw(TerminalState& s, const Screen& screen, bool force) {
  if (!force && s.drawn && screen.Version() == s.drawn_version) return;
  s.drawn = true;
  s.drawn_version = screen.Version();
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  if (force) clearok(curscr, TRUE);
  if (rows < Screen::kRows || cols < Screen::kCols) {
    // Nothing of the screen is lost: it is drawn again once there is room.
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    erase();
    char size[64];
    std::snprintf(size, sizeof size, "(it is %d x %d now)", cols, rows);
    mvaddnstr(0, 0, "Please make the terminal at least 80 x 25", cols);
    if (rows > 1) mvaddnstr(1, 0, size, cols);
    SetCursor(s, 0);
    refresh();
    return;
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) Put(s, r - 1, c - 1, screen.At(r, c));
  }
  // The border colour fills whatever the terminal has beyond 80 x 25.
  Cell border;
  border.fg = 7;
  border.bg = static_cast<uint8_t>(screen.Border());
  auto [battr, bpair] = Style(s, border);
  wattr_set(stdscr, battr, bpair, nullptr);
  for (int r = 0; r < rows; ++r) {
    for (int c = r < Screen::kRows ? Screen::kCols : 0; c < cols; ++c) mvaddch(r, c, ' ');
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  SetCursor(s, screen.CursorVisible() ? 1 : 0);
  move(screen.CursorRow() - 1, screen.CursorCol() - 1);
  refresh();
}

}  // namespace korvant
