// The top-level loop on the scripted platform: the two programs hand over to
// each other as often as the user likes, and either can end the whole run.
#include "app/run.h"

#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace korvant::testing {
namespace {

const std::string kMenuPrompt = "<A>dd Record, <G>et Record, <S>earch, <P>rint or <E>nd Program: ";
const std::string kReportMenuPrompt = "<S>earch, Sort, <D>ata Entry Screen or <E>nd: ";

// Starts each test at the data-entry menu, past the start-up text and the notice box. `outcome` is
// written only when RunCatalogue returns, so the tests check s.Ended() before reading it.
class TopLevelLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    s.files().SetBytes("USR.SCR", "Welcome.\r\n");
    s.Start([this](Platform& p) { outcome = RunCatalogue(p); });
    s.Line("");   // the start-up text's Enter
    s.Type(" ");  // the notice box
    s.RunUntilWaiting();
    // A fatal failure in SetUp keeps the test body from running on the wrong screen.
    ASSERT_TRUE(AtDataEntryMenu()) << s.Dump();
  }
  // Compares only the prompt's length, so whatever follows it on row 23 does not matter.
  bool AtDataEntryMenu() const { return s.Row(23).compare(0, kMenuPrompt.size(), kMenuPrompt) == 0; }
  bool AtReportMenu() const { return s.Row(23).compare(0, kReportMenuPrompt.size(), kReportMenuPrompt) == 0; }
  void ToReportAndBack() {
    s.Line("p");
    s.Type(" ");  // the printer prompt's key
    s.RunUntilWaiting();
    ASSERT_TRUE(AtReportMenu()) << s.Dump();
    s.Line("d");
    s.RunUntilWaiting();
    ASSERT_TRUE(AtDataEntryMenu()) << s.Dump();
  }

  Session s;
  // Starts at -1, which RunCatalogue never returns, so an expected 0 cannot pass by default.
  RunOutcome outcome{-1, {}};
};

TEST_F(TopLevelLoop, ManyHandOversComeBackWithoutTheStartUpTextOrNoticeBox) {
  // Both counts are taken after SetUp has gone through the start-up text and the notice box, so
  // showing either again on a later return would raise them.
  const size_t typed = s.console().transcript.size();
  const int beeps = s.console().Beeps();
  for (int i = 0; i < 50; ++i) ToReportAndBack();
  EXPECT_EQ(typed, s.console().transcript.size()) << "the start-up text is shown once";
  EXPECT_EQ(beeps, s.console().Beeps()) << "the notice box is shown once";
  // Each visit to the report program sends the printer set-up again.
  const std::string setup = "\x0f\x1bl\x09\r\n";
  std::string expected;
  // The set-up is 6 bytes, so 50 visits must leave exactly 300 and nothing else from either
  // program.
  for (int i = 0; i < 50; ++i) expected += setup;
  EXPECT_EQ(expected, s.p.target.bytes);
  s.Line("e");
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(0, outcome.exit_status);
}

TEST_F(TopLevelLoop, TheReportProgramCanEndTheWholeRun) {
  s.Line("p");
  s.Type(" ");
  s.RunUntilWaiting();
  ASSERT_TRUE(AtReportMenu()) << s.Dump();
  s.Line("e");
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(0, outcome.exit_status);
  EXPECT_EQ(0, s.At(1, 1).bg) << "left on colours 7 on 0";
  EXPECT_EQ(std::string(80, ' '), s.Row(1));
}

// Uses its own Session because the fixture's SetUp writes USR.SCR, the file that must be absent
// here.
TEST(NotSetUp, AFolderWithoutTheStartUpTextEndsWithStatusOneAndALineOnSettingItUp) {
  Session s;
  RunOutcome outcome{-1, {}};
  s.Start([&](Platform& p) { outcome = RunCatalogue(p); });
  s.RunUntilWaiting();
  // The message is 41 characters with its trailing space, centred on 80 columns: (80 - 41) / 2
  // gives column 19.
  EXPECT_EQ("THE FILE USR.SCR IS MISSING, PRESS ENTER ", s.Row(12).substr(19, 41));
  s.Line("");
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(1, outcome.exit_status) << "a file could not be read";
  EXPECT_EQ("korvant: this folder has no USR.SCR; korvant init sets it up for a catalogue", outcome.message);
  EXPECT_FALSE(s.files().Has("KORVANT.DAT")) << "nothing is opened";
}

}  // namespace
}  // namespace korvant::testing
