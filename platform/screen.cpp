/*
 * Applies console output to a grid of cells, with a 1-based cursor that stays inside it. Write
 * sends control codes to cursor moves or Clear and other bytes to Put, which wraps through NewLine
 * and so may scroll. Put and ScrollUp leave the version alone; the public methods that reach them
 * raise it.
 */
#include "platform/screen.h"

#include <algorithm>

namespace korvant {

Screen::Screen() { Clear(); }

void Screen::SetColours(int fg, int bg) {
  // No cell changes here, so the version stays as it is.
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void Screen::Clear() {
  for (auto& row : cells_) row.fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
  row_ = col_ = 1;
  ++version_;
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++version_;
}

void Screen::ScrollUp() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_[kRows - 1].fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
  ++version_;
}

void Screen::Put(uint8_t ch) {
  cells_[row_ - 1][col_ - 1] = Cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  // The wrap happens at once: filling row 25, column 80 scrolls the screen and leaves the cursor
  // at column 1.
  if (col_ == kCols) {
    NewLine();
  } else {
    ++col_;
  }
}

int Screen::Write(std::string_view bytes) {
  int bells = 0;
  for (unsigned char ch : bytes) {
    switch (ch) {
      case 7:
        ++bells;
        break;
      case 10:
        // Unlike code 13, a line feed keeps the column.
        if (row_ == kRows)
          ScrollUp();
        else
          ++row_;
        break;
      case 11:
        row_ = col_ = 1;
        break;
      case 12:
        Clear();
        break;
      case 13:
        NewLine();
        break;
      case 28:
        if (col_ < kCols) ++col_;
        break;
      case 29:
        if (col_ > 1) --col_;
        break;
      case 31:
        if (row_ < kRows) ++row_;
        break;
      default:
        Put(ch);
        break;
    }
  }
  ++version_;
  return bells;
}

std::string Screen::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int c = 0; c < kCols; ++c) text[c] = static_cast<char>(cells_[row - 1][c].ch);
  return text;
}

}  // namespace korvant
