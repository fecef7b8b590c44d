/*
 * Runs the prompt functions against a scripted console and clock instead of real ones. Both sit in
 * the fixture, and the console's empty polls move the clock, which is how Pause reaches its end
 * when no key is fed. GoogleTest builds a new fixture for each TEST_F, so leftover keys and clock
 * changes stay within one test.
 */
#include "screen/prompt.h"

#include <gtest/gtest.h>

#include "platform/scripted.h"

namespace korvant {
namespace {

// The scripted clock moves 0.01 s at each empty poll.
class PromptTest : public ::testing::Test {
 protected:
  ScriptedClock clock;
  // Must stay below `clock`: members are built in declaration order, and this one takes the clock.
  ScriptedConsole console{clock};
};

TEST_F(PromptTest, PauseLastsItsSecondsWithoutAKey) {
  for (double seconds : {0.5, 4.0}) {
    const double start = clock.MonotonicSeconds();
    Pause(console, clock, seconds);
    EXPECT_NEAR(seconds, clock.MonotonicSeconds() - start, 0.02) << seconds;
  }
}

TEST_F(PromptTest, AKeyEndsThePauseAndIsConsumed) {
  // Five empty polls of 0.01 s pass before the z, hence the 0.05 s expected below.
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
  // From 0.2 s before midnight, 0.5 s leads to about 0.3 s into the new day.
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
    // With 75 blanks: the prompt's 8 characters, 67 blanks, then 5 x's left untouched.
    EXPECT_EQ("Prompt? " + std::string(c.blanks - 8, ' ') + std::string(80 - c.blanks, 'x'), console.Row(23));
    EXPECT_EQ(23, console.CursorRow());
    EXPECT_EQ(9, console.CursorCol());
  }
}

TEST(IsAnswer, OneLetterInEitherCase) {
  const struct {
    const char* answer;
    char letter;
    bool is;
  } cases[] = {
      {"D", 'D', true}, {"d", 'D', true}, {"Y", 'Y', true}, {"y", 'Y', true},
      {"D ", 'D', false}, {"DD", 'D', false}, {"", 'D', false}, {"e", 'D', false},
      {"\b", 'D', false}, {" ", 'Y', false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.is, IsAnswer(c.answer, c.letter)) << '"' << c.answer << '"';
}

}  // namespace
}  // namespace korvant
