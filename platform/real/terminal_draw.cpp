#include "platform/real/terminal_draw.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "core/cp437.h"
#include "platform/real/terminal_caps.h"
#include "platform/real/terminal_mapping.h"
#include "platform/real/terminal_text.h"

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

// The pen that shows a cell's colours.
Pen PenFor(const TerminalState& s, const Cell& cell) {
  Pen pen;
  if (s.colours == 0) {
    pen.bold = (cell.fg & 8) != 0;
    pen.reverse = cell.bg != 0 && (cell.fg & 7) == 0;
    return pen;
  }
  TerminalColours t = LookOf(cell, s.colours).colours;
  pen.fg = static_cast<short>(t.fg);
  pen.bg = static_cast<short>(t.bg);
  pen.bold = t.bold;
  return pen;
}

ShownCell Want(const TerminalState& s, const Cell& cell) {
  ShownCell want;
  want.pen = PenFor(s, cell);
  if (s.glyph_ok[cell.ch]) {
    want.glyph = LookOf(cell, s.colours).glyph;
  } else {
    chtype ch = LineCharacter(cell.ch);
    want.glyph = static_cast<char32_t>(ch & A_CHARTEXT);
    want.line_set = (ch & A_ALTCHARSET) != 0;
  }
  return want;
}

// One frame's output, built from the terminal's own capabilities and
// written in one write().
class Frame {
 public:
  Frame(TerminalState& s, int rows, int cols) : s_(s), rows_(rows), cols_(cols) {}

  void Clear() {
    out_ += Capability("sgr0");
    out_ += Capability("clear");
    s_.pen = Pen{};
    s_.line_set_on = false;
    s_.shown.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), ShownCell{});
    s_.shown_rows = rows_;
    s_.shown_cols = cols_;
    s_.at_row = s_.at_col = 0;
  }

  // Brings row `r` of the terminal to `want`, cell by cell where it differs.
  void Row(int r, const std::vector<ShownCell>& want) {
    ShownCell* shown = &s_.shown[static_cast<size_t>(r) * static_cast<size_t>(cols_)];
    int last = cols_;
    // Writing the last cell of an auto-margin terminal without the delayed
    // wrap would scroll it.
    if (r == rows_ - 1 && HasFlag("am") && !HasFlag("xenl")) --last;
    for (int c = 0; c < last; ++c) {
      if (shown[c] == want[static_cast<size_t>(c)]) continue;
      if (ClearsToEnd(want, c, last)) {
        MoveTo(r, c);
        SetPen(want[static_cast<size_t>(c)].pen);
        out_ += Capability("el");
        for (int k = c; k < last; ++k) shown[k] = want[static_cast<size_t>(k)];
        return;
      }
      MoveTo(r, c);
      const ShownCell& cell = want[static_cast<size_t>(c)];
      int run = 1;
      while (c + run < last && want[static_cast<size_t>(c + run)] == cell) ++run;
      if (Repeat(cell, run)) {
        for (int k = c; k < c + run; ++k) shown[k] = cell;
        c += run - 1;
        continue;
      }
      Put(cell);
      shown[c] = cell;
    }
  }

  void Cursor(bool visible, int r, int c) {
    const int state = visible ? 1 : 0;
    if (s_.cursor_state != state) {
      out_ += Capability(visible ? "cnorm" : "civis");
      s_.cursor_state = state;
    }
    MoveTo(r, c);
  }

  void Send() { WriteAll(STDOUT_FILENO, out_); }

 private:
  // On a terminal that erases in the current colours, a row that ends in
  // blanks of one pen is cleared to its end instead of written.
  bool ClearsToEnd(const std::vector<ShownCell>& want, int from, int last) const {
    if (last != cols_ || cols_ - from < 4 || !HasFlag("bce")) return false;
    const ShownCell& first = want[static_cast<size_t>(from)];
    if (first.glyph != U' ' || first.line_set || first.pen.reverse) return false;
    for (int c = from + 1; c < cols_; ++c) {
      if (!(want[static_cast<size_t>(c)] == first)) return false;
    }
    return Capability("el").size() > 0;
  }

  // A run of one cell written as the cell and a repeat count, where the
  // terminal can repeat a character and that is shorter. Only single-byte
  // characters: emulators in between (tmux) repeat no others.
  bool Repeat(const ShownCell& cell, int run) {
    if (run < 2 || (!cell.line_set && cell.glyph >= 0x80)) return false;
    const std::string rep = Capability("rep");
    if (!rep.starts_with("%p1%c")) return false;  // the character comes first, as written
    const std::string count = WithParameters(rep.substr(5), 0, run);
    if (1 + count.size() >= static_cast<size_t>(run)) return false;
    Put(cell);
    out_ += count;
    s_.at_col += run - 1;
    return true;
  }

  void MoveTo(int r, int c) {
    if (s_.at_row == r && s_.at_col == c) return;
    std::string cr = Capability("cr"), down = Capability("cud1"), left = Capability("cub1");
    if (c == 0 && s_.at_row == r - 1 && s_.at_row >= 0 && !cr.empty() && !down.empty()) {
      out_ += cr + down;
    } else if (s_.at_row == r && s_.at_col == c + 1 && !left.empty()) {
      out_ += left;
    } else {
      out_ += Capability("cup", r, c);
    }
    s_.at_row = r;
    s_.at_col = c;
  }

  void SetPen(const Pen& want) {
    Pen& pen = s_.pen;
    if (pen == want) return;
    if ((pen.bold && !want.bold) || (pen.reverse && !want.reverse) || (pen.fg >= 0 && want.fg < 0) ||
        (pen.bg >= 0 && want.bg < 0)) {
      const std::string reset = Capability("sgr0"), plain_set = Capability("rmacs");
      out_ += reset;
      // Where the reset does not leave the line-drawing set itself, leave it.
      if (s_.line_set_on && !plain_set.empty() && reset.find(plain_set) == std::string::npos) out_ += plain_set;
      pen = Pen{};
      s_.line_set_on = false;
    }
    if (want.bold && !pen.bold) out_ += Capability("bold");
    if (want.reverse && !pen.reverse) out_ += Capability("rev");
    if (want.fg >= 0 && want.fg != pen.fg) out_ += Capability("setaf", want.fg);
    if (want.bg >= 0 && want.bg != pen.bg) out_ += Capability("setab", want.bg);
    pen = want;
  }

  void Put(const ShownCell& cell) {
    SetPen(cell.pen);
    if (cell.line_set != s_.line_set_on) {
      out_ += Capability(cell.line_set ? "smacs" : "rmacs");
      s_.line_set_on = cell.line_set;
    }
    if (cell.line_set || cell.glyph < 0x80) {
      out_ += static_cast<char>(cell.glyph);
    } else {
      cp437::AppendUtf8(out_, cell.glyph);
    }
    ++s_.at_col;  // at the last column: the wrap is pending
  }

  TerminalState& s_;
  int rows_, cols_;
  std::string out_;
};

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
  Frame frame(s, rows, cols);
  if (force || s.shown_rows != rows || s.shown_cols != cols || s.shown.empty()) frame.Clear();
  std::vector<ShownCell> want(static_cast<size_t>(cols));
  if (rows < Screen::kRows || cols < Screen::kCols) {
    // Nothing of the screen is lost: it is drawn again once there is room.
    char size[64];
    std::snprintf(size, sizeof size, "(it is %d x %d now)", cols, rows);
    const std::string lines[2] = {"Please make the terminal at least 80 x 25", size};
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const std::string* line = r < 2 ? &lines[r] : nullptr;
        want[static_cast<size_t>(c)] = ShownCell{};
        if (line && c < static_cast<int>(line->size())) want[static_cast<size_t>(c)].glyph = static_cast<char32_t>((*line)[c]);
      }
      frame.Row(r, want);
    }
    frame.Cursor(false, 0, 0);
    frame.Send();
    return;
  }
  // The border colour fills whatever the terminal has beyond 80 x 25.
  Cell border;
  border.fg = 7;
  border.bg = static_cast<uint8_t>(screen.Border());
  ShownCell border_cell;
  border_cell.pen = PenFor(s, border);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      want[static_cast<size_t>(c)] = r < Screen::kRows && c < Screen::kCols ? Want(s, screen.At(r + 1, c + 1)) : border_cell;
    }
    frame.Row(r, want);
  }
  frame.Cursor(screen.CursorVisible(), screen.CursorRow() - 1, screen.CursorCol() - 1);
  frame.Send();
}

void LeaveFrames(TerminalState& s) {
  std::string out = Capability("sgr0") + Capability("cnorm");
  WriteAll(STDOUT_FILENO, out);
  s.shown.clear();
  s.pen = Pen{};
  s.line_set_on = false;
  s.at_row = s.at_col = -1;
  s.cursor_state = -1;
}

}  // namespace korvant
