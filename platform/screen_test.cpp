// The 80 x 25 grid that every screen test reads back: what each control code
// does, wrapping at column 80, scrolling at the last row, the colours of the
// cells that a clear or a scroll leaves. Driven through the Console, as the
// programs drive it.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted.h"

namespace korvant {
namespace {

// The comparison covers only as many columns as text has, so a trailing blank in text also checks
// that the cell after the last glyph is still empty.
struct Expected {
  int row;
  std::string text;  // the row's first text.size() columns
};

// One run from a blank screen. Rows and columns count from 1, and rows lists just the rows worth
// checking, not the whole grid.
struct Case {
  const char* label;
  int row, col;       // where the cursor starts (the screen otherwise blank)
  std::string bytes;  // written there
  int cursor_row, cursor_col;
  int bells;
  std::vector<Expected> rows;
};

// As an expected text this makes the comparison cover the whole row, not just its start.
const std::string kBlank80(80, ' ');

TEST(ScreenGrid, ControlCodesMoveWrapAndScrollAsTheOldConsole) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x1cC" would be read as one escape. The case with \x00 passes its length, since the string
  // would otherwise end at that byte. A glyph in column 80 wraps at once: X written at row 1,
  // column 80 leaves the cursor at row 2, column 1.
  const Case cases[] = {
      {"28 moves right, writing nothing",
       1,
       1,
       "AB\x1c\x1c"
       "C",
       1,
       6,
       0,
       {{1, "AB  C "}}},
      {"28 at column 80 stays there", 1, 80, "\x1c\x1cX", 2, 1, 0, {{1, std::string(79, ' ') + "X"}, {2, " "}}},
      {"29 moves left over what is there", 1, 1, "ABC\x1d\x1dx", 1, 3, 0, {{1, "AxC "}}},
      {"29 at column 1 stays there", 3, 1, "\x1d\x1dZ", 3, 2, 0, {{3, "Z "}}},
      {"31 moves down in the same column", 3, 5, "\x1fQ", 4, 6, 0, {{3, kBlank80}, {4, "    Q "}}},
      {"31 at the last row does not scroll",
       24,
       1,
       "A\x1d\x1f\x1f"
       "B",
       25,
       2,
       0,
       {{23, kBlank80}, {24, "A "}, {25, "B "}}},
      {"11 goes home without clearing", 10, 10, "kept\x0bH", 1, 2, 0, {{1, "H "}, {10, "         kept "}}},
      {"12 clears and goes home", 7, 3, "gone\x0cN", 1, 2, 0, {{1, "N "}, {7, kBlank80}}},
      {"7 sounds and shows nothing",
       1,
       1,
       "a\x07"
       "b\x07\x07",
       1,
       3,
       3,
       {{1, "ab "}}},
      {"13 ends the line", 2, 4, "ab\rc", 3, 2, 0, {{2, "   ab "}, {3, "c "}}},
      {"10 goes down in the same column", 2, 4, "ab\ncd", 3, 8, 0, {{2, "   ab "}, {3, "     cd "}}},
      {"other control codes are glyphs",
       1,
       1,
       std::string("\x01\x04\x1b\x1e\x00", 5),
       1,
       6,
       0,
       {{1, std::string("\x01\x04\x1b\x1e\x00 ", 6)}}},
      {"a write past column 80 wraps to the next row",
       1,
       79,
       "XYZ",
       2,
       2,
       0,
       {{1, std::string(78, ' ') + "XY"}, {2, "Z "}}},
      {"a wrap at the last row scrolls", 25, 79, "XYZ", 25, 2, 0, {{24, std::string(78, ' ') + "XY"}, {25, "Z "}}},
      {"13 at the last row scrolls", 25, 1, "one\rtwo", 25, 4, 0, {{24, "one "}, {25, "two "}}},
      {"10 at the last row scrolls, keeping the column", 25, 3, "ab\ncd", 25, 7, 0, {{24, "  ab "}, {25, "    cd "}}},
  };
  // A new console for each case keeps cells, cursor and beeps from carrying over. It holds a
  // reference to the clock, so the clock is declared first and destroyed last.
  for (const Case& c : cases) {
    ScriptedClock clock;
    ScriptedConsole console(clock);
    console.Locate(c.row, c.col);
    console.Write(c.bytes);
    EXPECT_EQ(c.cursor_row, console.screen().CursorRow()) << c.label;
    EXPECT_EQ(c.cursor_col, console.screen().CursorCol()) << c.label;
    EXPECT_EQ(c.bells, console.Beeps()) << c.label;
    for (const Expected& e : c.rows) {
      EXPECT_EQ(e.text, console.Row(e.row).substr(0, e.text.size())) << c.label << ", row " << e.row;
    }
  }
}

TEST(ScreenGrid, ScrollingMovesEveryRowUp) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  for (int row = 1; row <= 25; ++row) {
    console.Locate(row, 1);
    console.Write("row " + std::to_string(row));
  }
  console.Locate(25, 1);
  // From the last row a carriage return scrolls by one, so the text of row n is now found in row n
  // - 1 and that of row 1 is gone.
  console.Write("\r");
  // The blank after the number matters: without it "row 2" would also match the start of "row 20".
  EXPECT_EQ("row 2 ", console.Row(1).substr(0, 6));
  EXPECT_EQ("row 25 ", console.Row(24).substr(0, 7));
  EXPECT_EQ(kBlank80, console.Row(25));
}

TEST(ScreenGrid, ClearedAndScrolledInCellsTakeTheCurrentColours) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.SetColours(14, 1);
  // Code 12 fills with the colours set just before it. The nine cells sampled below take in the
  // corners, the edges and the middle of the grid.
  console.Write("\x0c");
  for (int row : {1, 13, 25}) {
    for (int col : {1, 40, 80}) {
      // The extra parentheses keep the commas inside the braces from being read as macro
      // arguments.
      EXPECT_EQ((Cell{' ', 14, 1}), console.At(row, col)) << row << "," << col;
    }
  }
  console.SetColours(15, 4);
  console.Write("w");
  EXPECT_EQ((Cell{'w', 15, 4}), console.At(1, 1));
  EXPECT_EQ((Cell{' ', 14, 1}), console.At(1, 2));  // written cells only
  // A third pair of colours tells the row that the scroll brings in (0 on 7) from the cells
  // cleared earlier (14 on 1).
  console.SetColours(0, 7);
  console.Locate(25, 1);
  console.Write("\n");
  EXPECT_EQ((Cell{' ', 0, 7}), console.At(25, 1));
  EXPECT_EQ((Cell{' ', 0, 7}), console.At(25, 80));
  EXPECT_EQ((Cell{' ', 14, 1}), console.At(24, 80));  // moved up as it was
  // The direct call must fill as code 12 does: row 1 still had the older colours until now.
  console.ClearScreen();
  EXPECT_EQ((Cell{' ', 0, 7}), console.At(1, 1));
  EXPECT_EQ((Cell{' ', 0, 7}), console.At(25, 80));
}

}  // namespace
}  // namespace korvant
