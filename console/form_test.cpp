/*
 * Compares the form's text and colours, the strings that clear the status line, and the number and
 * date formats with values written out by hand. The screen tests draw on a ScriptedConsole built
 * over a ScriptedClock, then read characters, colours and the cursor back. Screen rows and columns
 * count from 1, but the string Row() gives is indexed from 0.
 */
#include "console/form.h"

#include <gtest/gtest.h>

#include "console/scripted.h"

namespace korvant {
namespace {

TEST(Form, EveryBoxRowIs75Bytes) {
  for (const std::string& row : FormRows()) EXPECT_EQ(75u, row.size()) << row;
}

TEST(Form, DrawnFormLeavesCursorOnStatusLineAndBlueBelowTheBox) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  DrawForm(console, "12/22/26", kDataEntryTitle, true);
  EXPECT_EQ(23, console.CursorRow());
  EXPECT_EQ(1, console.CursorCol());
  EXPECT_EQ(" Date: 12/22/26         KORVANT", console.Row(1).substr(0, 31));
  EXPECT_EQ(14, console.At(1, 2).fg);
  EXPECT_EQ(1, console.At(1, 2).bg);
  EXPECT_EQ('\xC9', console.Row(2)[0]);
  EXPECT_EQ(7, console.At(2, 1).fg);
  EXPECT_EQ(0, console.At(2, 1).bg);
  // Column 76 is the first one past the box's 75 bytes.
  EXPECT_EQ(1, console.At(2, 76).bg);  // beyond the box the screen stays blue
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(std::string(80, ' '), console.Row(row));
    EXPECT_EQ(1, console.At(row, 40).bg);
  }
  EXPECT_EQ(15, console.screen().Foreground());
  EXPECT_EQ(1, console.screen().Border());
}

TEST(Form, ClearStatusLineBlanks75ColumnsInDataEntryAnd79InReport) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.Locate(23, 1);
  console.Write(std::string(80, 'x'));
  // The cursor is not moved after the 80 x's, so the string itself must go to row 23, column 1 and
  // end there.
  console.Write(PreparedStrings::DataEntry().clear_status_line);
  EXPECT_EQ(std::string(75, ' ') + "xxxxx", console.Row(23));
  EXPECT_EQ(23, console.CursorRow());
  EXPECT_EQ(1, console.CursorCol());
  // Starts from the 75 blanks above: four more x's go, column 80 keeps its own.
  console.Write(PreparedStrings::Report().clear_status_line);
  EXPECT_EQ(std::string(79, ' ') + "x", console.Row(23));
}

TEST(NumberFormats, MatchTheOldFormatter) {
  // The padding counts: 999.99 fills an amount's six places exactly.
  struct Case { NumberFormat format; double value; const char* text; } cases[] = {
      {NumberFormat::kCount, 0, "     0"},     {NumberFormat::kCount, 32767, "32,767"},
      {NumberFormat::kCount, 1234, " 1,234"},  {NumberFormat::kLength, 206, "  206"},
      {NumberFormat::kTwoDigits, 17, "17"},    {NumberFormat::kAmount, 0, "  0.00"},
      {NumberFormat::kAmount, 12.5, " 12.50"}, {NumberFormat::kAmount, 0.5, "  0.50"},
      {NumberFormat::kAmount, -5, " -5.00"},   {NumberFormat::kAmount, 999.99, "999.99"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatNumber(c.format, c.value)) << c.value;
}

TEST(DateText, UsesTwoDigitYear) {
  EXPECT_EQ("01/05/00", DateText(Date{1, 5, 2000}));
  EXPECT_EQ("12/22/26", DateText(Date{12, 22, 2026}));
}

}  // namespace
}  // namespace korvant
