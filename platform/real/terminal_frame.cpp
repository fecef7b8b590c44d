#include "platform/real/terminal_frame.h"

#include <cstdio>

#include "core/cp437.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

namespace {

// The pen that shows a cell's colours.
Pen PenFor(const TerminalCaps& caps, const Cell& cell) {
  Pen pen;
  if (caps.colours == 0) {
    pen.bold = (cell.fg & 8) != 0;
    pen.reverse = cell.bg != 0 && (cell.fg & 7) == 0;
    return pen;
  }
  TerminalColours t = LookOf(cell, caps.colours).colours;
  pen.fg = static_cast<short>(t.fg);
  pen.bg = static_cast<short>(t.bg);
  pen.bold = t.bold;
  return pen;
}

ShownCell Want(const TerminalCaps& caps, const Cell& cell) {
  const Glyph& glyph = caps.glyphs[cell.ch];
  return ShownCell{glyph.ch, glyph.line_set, PenFor(caps, cell)};
}

// One frame's output, built from the terminal's capabilities.
class FrameBuilder {
 public:
  FrameBuilder(const TerminalCaps& caps, RendererState& s, int rows, int cols)
      : caps_(caps), s_(s), rows_(rows), cols_(cols) {}

  void Clear() {
    out_ += caps_[Cap::kSgr0];
    out_ += caps_[Cap::kClear];
    s_.pen = Pen{};
    s_.line_set_on = false;
    s_.cells.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), ShownCell{});
    s_.rows = rows_;
    s_.cols = cols_;
    s_.at_row = s_.at_col = 0;
  }

  // Brings row `r` of the terminal to `want`, cell by cell where it differs.
  void Row(int r, const std::vector<ShownCell>& want) {
    ShownCell* shown = &s_.cells[static_cast<size_t>(r) * static_cast<size_t>(cols_)];
    int last = cols_;
    // Writing the last cell of an auto-margin terminal without the delayed
    // wrap would scroll it.
    if (r == rows_ - 1 && caps_.am && !caps_.xenl) --last;
    for (int c = 0; c < last; ++c) {
      if (shown[c] == want[static_cast<size_t>(c)]) continue;
      if (ClearsToEnd(want, c, last)) {
        MoveTo(r, c);
        SetPen(want[static_cast<size_t>(c)].pen);
        out_ += caps_[Cap::kEl];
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
    if (s_.cursor_shown != state) {
      out_ += caps_[visible ? Cap::kCnorm : Cap::kCivis];
      s_.cursor_shown = state;
    }
    MoveTo(r, c);
  }

  std::string Take() { return std::move(out_); }

 private:
  // On a terminal that erases in the current colours, a row that ends in
  // blanks of one pen is cleared to its end instead of written.
  bool ClearsToEnd(const std::vector<ShownCell>& want, int from, int last) const {
    if (last != cols_ || cols_ - from < 4 || !caps_.bce || !caps_.Has(Cap::kEl)) return false;
    const ShownCell& first = want[static_cast<size_t>(from)];
    if (first.glyph != U' ' || first.line_set || first.pen.reverse) return false;
    for (int c = from + 1; c < cols_; ++c) {
      if (!(want[static_cast<size_t>(c)] == first)) return false;
    }
    return true;
  }

  // A run of one cell written as the cell and a repeat count, where the
  // terminal can repeat a character and that is shorter. Only single-byte
  // characters: emulators in between (tmux) repeat no others.
  bool Repeat(const ShownCell& cell, int run) {
    if (run < 2 || (!cell.line_set && cell.glyph >= 0x80)) return false;
    const std::string& rep = caps_[Cap::kRep];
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
    if (c == 0 && s_.at_row == r - 1 && s_.at_row >= 0 && caps_.Has(Cap::kCr) && caps_.Has(Cap::kCud1)) {
      out_ += caps_[Cap::kCr];
      out_ += caps_[Cap::kCud1];
    } else if (s_.at_row == r && s_.at_col == c + 1 && caps_.Has(Cap::kCub1)) {
      out_ += caps_[Cap::kCub1];
    } else {
      out_ += caps_.With(Cap::kCup, r, c);
    }
    s_.at_row = r;
    s_.at_col = c;
  }

  void SetPen(const Pen& want) {
    Pen& pen = s_.pen;
    if (pen == want) return;
    if ((pen.bold && !want.bold) || (pen.reverse && !want.reverse) || (pen.fg >= 0 && want.fg < 0) ||
        (pen.bg >= 0 && want.bg < 0)) {
      const std::string& reset = caps_[Cap::kSgr0];
      const std::string& plain_set = caps_[Cap::kRmacs];
      out_ += reset;
      // Where the reset does not leave the line-drawing set itself, leave it.
      if (s_.line_set_on && !plain_set.empty() && reset.find(plain_set) == std::string::npos) out_ += plain_set;
      pen = Pen{};
      s_.line_set_on = false;
    }
    if (want.bold && !pen.bold) out_ += caps_[Cap::kBold];
    if (want.reverse && !pen.reverse) out_ += caps_[Cap::kRev];
    if (want.fg >= 0 && want.fg != pen.fg) out_ += caps_.With(Cap::kSetaf, want.fg);
    if (want.bg >= 0 && want.bg != pen.bg) out_ += caps_.With(Cap::kSetab, want.bg);
    pen = want;
  }

  void Put(const ShownCell& cell) {
    SetPen(cell.pen);
    if (cell.line_set != s_.line_set_on) {
      out_ += caps_[cell.line_set ? Cap::kSmacs : Cap::kRmacs];
      s_.line_set_on = cell.line_set;
    }
    if (cell.line_set || cell.glyph < 0x80) {
      out_ += static_cast<char>(cell.glyph);
    } else {
      cp437::AppendUtf8(out_, cell.glyph);
    }
    ++s_.at_col;  // at the last column: the wrap is pending
  }

  const TerminalCaps& caps_;
  RendererState& s_;
  int rows_, cols_;
  std::string out_;
};

}  // namespace

std::string Frame(const TerminalCaps& caps, RendererState& state, const Screen& screen, int rows, int cols,
                  bool force) {
  FrameBuilder frame(caps, state, rows, cols);
  if (force || state.rows != rows || state.cols != cols || state.cells.empty()) frame.Clear();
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
        if (line && c < static_cast<int>(line->size()))
          want[static_cast<size_t>(c)].glyph = static_cast<char32_t>((*line)[c]);
      }
      frame.Row(r, want);
    }
    frame.Cursor(false, 0, 0);
    return frame.Take();
  }
  // The border colour fills whatever the terminal has beyond 80 x 25.
  Cell border;
  border.fg = 7;
  border.bg = static_cast<uint8_t>(screen.Border());
  ShownCell border_cell;
  border_cell.pen = PenFor(caps, border);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      want[static_cast<size_t>(c)] =
          r < Screen::kRows && c < Screen::kCols ? Want(caps, screen.At(r + 1, c + 1)) : border_cell;
    }
    frame.Row(r, want);
  }
  frame.Cursor(screen.CursorVisible(), screen.CursorRow() - 1, screen.CursorCol() - 1);
  return frame.Take();
}

std::string LeaveFrames(const TerminalCaps& caps, RendererState& state) {
  state.cells.clear();
  state.pen = Pen{};
  state.line_set_on = false;
  state.at_row = state.at_col = -1;
  state.cursor_shown = -1;
  return caps[Cap::kSgr0] + caps[Cap::kCnorm];
}

}  // namespace korvant
