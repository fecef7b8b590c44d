/*
 * Checks the form, the status line and the prompt helpers against a scripted console, whose cells,
 * colours and cursor can be read back after each call. The box is compared with a picture drawn in
 * this source and converted by Cp437, so a change to a form row has to be made in both places. The
 * prompt tests share a fixture whose scripted clock lets pauses run without real waiting.
 */
#include "screen/form.h"

#include <gtest/gtest.h>

#include "platform/scripted.h"

namespace korvant {
namespace {

// The form as the user sees it, written out in full; box characters are
// mapped to their code page 437 bytes here, independently of the code.
std::string Cp437(std::string_view utf8) {
  static const std::pair<std::string_view, char> kBox[] = {
      {"╔", '\xC9'}, {"═", '\xCD'}, {"╗", '\xBB'}, {"║", '\xBA'}, {"╟", '\xC7'},
      {"─", '\xC4'}, {"╢", '\xB6'}, {"╚", '\xC8'}, {"╝", '\xBC'},
  };
  std::string out;
  // The body moves i on, by the whole glyph when one matches and by one byte otherwise. A box
  // glyph takes three bytes in UTF-8 and becomes one, so a row of 75 characters gives 75 bytes.
  for (size_t i = 0; i < utf8.size();) {
    bool mapped = false;
    for (auto [glyph, byte] : kBox) {
      if (utf8.substr(i, glyph.size()) == glyph) {
        out += byte;
        i += glyph.size();
        mapped = true;
        break;
      }
    }
    if (!mapped) out += utf8[i++];
  }
  return out;
}

const char* const kExpectedBox[13] = {
    "╔═════════════════════════════════════════════════════════════════════════╗",
    "║ Program:                          Type:                   Disk #:       ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║ Location:                        Date Purchased:         Amount:$       ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║ Other Programs on Disk:                                                 ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║   Commercial       Public Domain         Manual        Protected        ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║  Opinion: Outstanding      Very Good      Good      Fair      Poor      ║",
    "╟─────────────────────────────────────────────────────────────────────────╢",
    "║ Remarks:                                                                ║",
    "╚═════════════════════════════════════════════════════════════════════════╝",
};

TEST(Form, EveryRowColumnAndColourOfTheBox) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  DrawForm(console, "12/22/26", kDataEntryTitle, true);
  for (int i = 0; i < 13; ++i) {
    const int row = i + 2;
    std::string expected = Cp437(kExpectedBox[i]);
    // Checks the picture itself first, so that a row drawn too long or too short here is not taken
    // for a fault in the form.
    ASSERT_EQ(75u, expected.size());
    // The box ends at column 75, and five blanks fill the row to 80.
    EXPECT_EQ(expected + "     ", console.Row(row)) << "row " << row;
    for (int col = 1; col <= 80; ++col) {
      const Cell& cell = console.At(row, col);
      const int fg = col <= 75 ? 7 : 14, bg = col <= 75 ? 0 : 1;
      EXPECT_EQ(bg, cell.bg) << "row " << row << " col " << col;
      // From column 76 on the cells are blank, so only their background is compared.
      if (col <= 75) {
        EXPECT_EQ(fg, cell.fg) << "row " << row << " col " << col;
      }
    }
  }
  const std::string title = " Date: 12/22/26         KORVANT";
  EXPECT_EQ(title + std::string(80 - title.size(), ' '), console.Row(1));
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(14, console.At(1, col).fg) << col;
    EXPECT_EQ(1, console.At(1, col).bg) << col;
  }
}

// Without the data-entry switch, the colours used for the box stay in force for whatever is
// written next.
TEST(Form, ReportFormKeepsSevenOnZeroAndItsOwnTitle) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  DrawForm(console, "01/05/00", kReportTitle, false);
  EXPECT_EQ(" Date: 01/05/00        KORVANT PRINT SCREEN", console.Row(1).substr(0, 43));
  EXPECT_EQ(7, console.screen().Foreground());
  EXPECT_EQ(0, console.screen().Background());
  EXPECT_EQ(23, console.CursorRow());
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
  EXPECT_EQ(1, console.At(2, 76).bg);  // beyond the box the screen stays blue
  // The lines DrawForm writes to reach row 23 must leave rows 15 to 22 blank and blue.
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(std::string(80, ' '), console.Row(row));
    EXPECT_EQ(1, console.At(row, 40).bg);
  }
  // This is the colour for the next write, not that of a cell already drawn.
  EXPECT_EQ(15, console.screen().Foreground());
  EXPECT_EQ(1, console.screen().Border());
}

TEST(Form, ClearStatusLineBlanks75ColumnsInDataEntryAnd79InReport) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.Locate(23, 1);
  // Fills the row so that the cells a clear does not reach still show an x.
  console.Write(std::string(80, 'x'));
  console.Write(PreparedStrings::DataEntry().clear_status_line);
  EXPECT_EQ(std::string(75, ' ') + "xxxxx", console.Row(23));
  EXPECT_EQ(23, console.CursorRow());
  EXPECT_EQ(1, console.CursorCol());
  // Works on what the first clear left: of the five x in columns 76 to 80, only the last survives
  // 79 blanks.
  console.Write(PreparedStrings::Report().clear_status_line);
  EXPECT_EQ(std::string(79, ' ') + "x", console.Row(23));
}

TEST(DateText, UsesTwoDigitYear) {
  EXPECT_EQ("01/05/00", DateText(Date{1, 5, 2000}));
  EXPECT_EQ("12/22/26", DateText(Date{12, 22, 2026}));
}

// The scripted clock moves 0.01 s at each empty poll.
class PromptTest : public ::testing::Test {
 protected:
  // Declared before the console, which is constructed from it; members are built in the order of
  // declaration.
  ScriptedClock clock;
  ScriptedConsole console{clock};
};

TEST_F(PromptTest, PauseLastsItsSecondsWithoutAKey) {
  for (double seconds : {0.5, 4.0}) {
    const double start = clock.MonotonicSeconds();
    Pause(console, clock, seconds);
    // The tolerance is two polls of 0.01 s.
    EXPECT_NEAR(seconds, clock.MonotonicSeconds() - start, 0.02) << seconds;
  }
}

// A pause waits for a key or its end, so that the console can sleep until
// then; a key wait has no end.
TEST_F(PromptTest, APauseWaitsUntilItsEndAndAKeyWaitForever) {
  const double start = clock.MonotonicSeconds();
  // The key comes after three empty polls, so the pause has to wait at least once and leave a
  // deadline to look at.
  console.Feed("k", 3);
  Pause(console, clock, 4.0);
  ASSERT_TRUE(console.LastDeadline().has_value());
  // The deadline is a point on the monotonic clock, not the time remaining.
  EXPECT_DOUBLE_EQ(start + 4.0, *console.LastDeadline());
  console.Feed("k", 3);
  WaitKey(console);
  EXPECT_FALSE(console.LastDeadline().has_value());
}

TEST_F(PromptTest, AKeyEndsThePauseAndIsConsumed) {
  // Five empty polls of 0.01 s put the z at about 0.05 s, far short of the 4 seconds. The y is
  // queued right behind it and must still be there afterwards.
  console.Feed("z", 5);
  console.Feed("y", 0);
  const double start = clock.MonotonicSeconds();
  Pause(console, clock, 4.0);
  EXPECT_NEAR(0.05, clock.MonotonicSeconds() - start, 0.02);
  EXPECT_EQ("y", console.ReadKey());  // the z went with the pause
}

TEST_F(PromptTest, APauseBegunJustBeforeMidnightEnds) {
  clock.time_of_day = 86400.0 - 0.2;
  Pause(console, clock, 0.5);
  // Midnight comes after 0.2 s of the 0.5 s, so the time of day ends near 0.3; a value below 1.0
  // shows that it did wrap during the pause.
  EXPECT_LT(clock.time_of_day, 1.0);
}

TEST_F(PromptTest, StatusLineIsClearedToEachProgramsWidthThenWritten) {
  // 75 columns in the data-entry program, 79 in the report program.
  const struct {
    PreparedStrings strings;
    int blanks;
  } cases[] = {{PreparedStrings::DataEntry(), 75}, {PreparedStrings::Report(), 79}};
  for (const auto& c : cases) {
    console.Locate(23, 1);
    console.Write(std::string(80, 'x'));
    WriteStatus(console, c.strings, "Prompt? ");
    // The prompt takes 8 of the cleared columns: 67 blanks and five x follow it in data entry, 71
    // blanks and one x in the report.
    EXPECT_EQ("Prompt? " + std::string(c.blanks - 8, ' ') + std::string(80 - c.blanks, 'x'), console.Row(23));
    EXPECT_EQ(23, console.CursorRow());
    EXPECT_EQ(9, console.CursorCol());
  }
}

// The length must be exactly one, so a letter followed by a blank is refused, and so is an empty
// answer.
TEST(IsAnswer, OneLetterInEitherCase) {
  const struct {
    const char* answer;
    char letter;
    bool is;
  } cases[] = {
      {"D", 'D', true},   {"d", 'D', true}, {"Y", 'Y', true},  {"y", 'Y', true},   {"D ", 'D', false},
      {"DD", 'D', false}, {"", 'D', false}, {"e", 'D', false}, {"\b", 'D', false}, {" ", 'Y', false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.is, IsAnswer(c.answer, c.letter)) << '"' << c.answer << '"';
}

}  // namespace
}  // namespace korvant
