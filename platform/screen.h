// The 80 x 25 text screen every backend keeps: code page 437 bytes with a
// foreground and background colour each, the cursor, the border colour.
// Both backends apply output here first; the terminal backend then renders
// the grid, the scripted backend lets tests read it back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  void SetColours(int fg, int bg);
  void SetBorder(int border) {
    border_ = border;
    ++version_;
  }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  int Border() const { return border_; }

  // Whole screen blank in the current background; cursor to row 1, column 1.
  void Clear();
  // 1-based; values outside the screen are clamped.
  void Locate(int row, int col);
  void SetCursorVisible(bool visible) {
    cursor_visible_ = visible;
    ++version_;
  }
  int CursorRow() const { return row_; }
  int CursorCol() const { return col_; }
  bool CursorVisible() const { return cursor_visible_; }

  // Writes bytes at the cursor. Codes 11, 12, 28, 29 and 31 move or clear
  // as the old console did; 13 is a carriage return, 10 a line feed; every
  // other byte, control codes included, is a glyph. Returns the number of
  // bell characters (code 7) met, which are not shown: the console sounds them.
  int Write(std::string_view bytes);
  // Column 1 of the next row, scrolling at the bottom.
  void NewLine();

  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }
  // Row text as bytes (80 of them), for tests and the renderer.
  std::string RowText(int row) const;
  // Bumped on every change, so a renderer can skip unchanged frames.
  uint64_t Version() const { return version_; }

 private:
  void Put(uint8_t ch);
  void ScrollUp();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1, col_ = 1;
  int fg_ = 7, bg_ = 0, border_ = 0;
  bool cursor_visible_ = true;
  uint64_t version_ = 0;
};

}  // namespace korvant
