/*
 * Checks the number texts by value, then checks through a scripted console that WriteNumber puts
 * the same text on the screen. Expected texts include their leading blanks, because the alignment
 * is part of the format.
 */
#include "screen/number_format.h"

#include <gtest/gtest.h>

#include "platform/scripted.h"

namespace korvant {
namespace {

// The width counts commas, point and sign: 32,767 just fills the six places, while 1000.00 needs
// seven and gets the "%" in front, with no digits cut.
TEST(NumberFormats, MatchTheOldFormatter) {
  struct Case {
    NumberFormat format;
    double value;
    const char* text;
  } cases[] = {
      {NumberFormat::kCount, 0, "     0"},
      {NumberFormat::kCount, 32767, "32,767"},
      {NumberFormat::kCount, 1234, " 1,234"},
      {NumberFormat::kLength, 206, "  206"},
      {NumberFormat::kTwoDigits, 17, "17"},
      {NumberFormat::kAmount, 0, "  0.00"},
      {NumberFormat::kAmount, 12.5, " 12.50"},
      {NumberFormat::kAmount, 0.5, "  0.50"},
      {NumberFormat::kAmount, -5, " -5.00"},
      {NumberFormat::kAmount, 999.99, "999.99"},
      // Too wide for the format: "%" and the number as it would be.
      {NumberFormat::kTwoDigits, 123, "%123"},
      {NumberFormat::kAmount, 1000, "%1000.00"},
      {NumberFormat::kCount, 1234567, "%1,234,567"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatNumber(c.format, c.value)) << c.value;
}

TEST(NumberText, ABlankOrTheSignBeforeAndABlankAfter) {
  EXPECT_EQ(" 0 ", NumberText(0));
  EXPECT_EQ(" 206 ", NumberText(206));
  EXPECT_EQ("-5 ", NumberText(-5));
  EXPECT_EQ(" 32767 ", NumberText(32767));
}

TEST(NumberFormats, WriteNumberWritesTheFormattedTextAtTheCursor) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.Locate(1, 61);
  WriteNumber(console, NumberFormat::kCount, 2);
  // Column 61 is index 60 in the row text, and six characters written from there leave the cursor
  // on 67.
  EXPECT_EQ("     2", console.Row(1).substr(60, 6));
  EXPECT_EQ(67, console.CursorCol());
}

}  // namespace
}  // namespace korvant
