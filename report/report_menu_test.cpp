// The report program's start-up, its screen and menu, the timed pause and
// the two ways out.
#include <gtest/gtest.h>

#include <memory>

#include "report/report_test_support.h"
#include "screen/form.h"

namespace korvant {
namespace {

using namespace report_testing;

TEST_F(ReportSession, SetUpBytesAreSentOnEveryEntry) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  std::vector<ReportExit> exits;
  // Both runs share one platform within one session. The second starts when the first returns, so
  // the D below ends the first and the E ends the second.
  s.Start([&exits](Platform& p) {
    exits.push_back(ReportProgram(p).Run());
    exits.push_back(ReportProgram(p).Run());
  });
  Answer("D");
  Answer("E");
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ((std::vector<ReportExit>{ReportExit::kDataEntry, ReportExit::kEnd}), exits);
  // Neither run prints a report, so the printer has received the set-up text twice and nothing
  // else.
  EXPECT_EQ(kPrinterSetUp + kPrinterSetUp, s.p.target.bytes);
  EXPECT_EQ(132, s.p.printer.Width());
  EXPECT_EQ(2, s.console().FunctionKeysOffCalls());
  // Each way out ends the print job, so a printer command gets what it was sent.
  EXPECT_EQ(2, s.p.target.jobs_ended);
}

TEST_F(ReportSession, ReportScreenShowsFormCountAndMenuPrompt) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  Start();
  EXPECT_EQ(" Date: 12/22/26        KORVANT PRINT SCREEN", s.Row(1).substr(0, 43));
  // The count is right-aligned in six places and followed by the eight characters of " Records",
  // which makes the 14 read here from column 61.
  EXPECT_EQ("     3 Records", s.Text(1, 61, 14));
  EXPECT_EQ(14, s.At(1, 61).fg);
  EXPECT_EQ(1, s.At(1, 61).bg);
  // Form row 0 stands on screen row 2, so rows 2 to 14 show form rows 0 to 12. They are grey on
  // black, while the empty area below has background 1.
  for (int row = 2; row <= 14; ++row) {
    EXPECT_EQ(FormRows()[row - 2], s.Text(row, 1, 75)) << "row " << row;
    EXPECT_EQ(7, s.At(row, 1).fg) << "row " << row;
    EXPECT_EQ(0, s.At(row, 1).bg) << "row " << row;
  }
  for (int row = 15; row <= 22; ++row) EXPECT_EQ(std::string(80, ' '), s.Row(row)) << "row " << row;
  EXPECT_EQ(1, s.At(18, 40).bg);
  EXPECT_EQ(1, s.console().screen().Border());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));  // the report entry's cursor mark
  EXPECT_FALSE(s.console().screen().CursorVisible());
}

TEST_F(ReportSession, MenuAnswers) {
  struct Case {
    const char* label;
    std::string keys;
    std::optional<ReportExit> exit;  // nullopt: still in the program
    std::string status;              // status line afterwards, when still running
    int beeps;
  };
  // Each letter is tried in both cases and ended with Enter. The backspace comes without Enter and
  // still counts as a wrong answer: one beep and the menu prompt again.
  const Case cases[] = {
      {"s", "s\r", std::nullopt, kSearchTypePrompt, 0},
      {"S", "S\r", std::nullopt, kSearchTypePrompt, 0},
      {"d", "d\r", ReportExit::kDataEntry, "", 0},
      {"D", "D\r", ReportExit::kDataEntry, "", 0},
      {"e", "e\r", ReportExit::kEnd, "", 0},
      {"E", "E\r", ReportExit::kEnd, "", 0},
      {"x", "x\r", std::nullopt, kMenuPrompt, 1},
      {"empty", "\r", std::nullopt, kMenuPrompt, 1},
      {"backspace", "\b", std::nullopt, kMenuPrompt, 1},
  };
  for (const Case& c : cases) {
    // A fresh session for each case starts the beep count at zero and keeps a case that leaves the
    // program from affecting the next.
    auto session = std::make_unique<testing::Session>();
    testing::Session& t = *session;
    WriteCatalogue(t.files(), NumberedRecords(3));
    std::optional<ReportExit> got;
    t.Start([&got](Platform& p) { got = ReportProgram(p).Run(); });
    t.Type(c.keys);
    t.RunUntilWaiting();
    EXPECT_EQ(c.exit.has_value(), t.Ended()) << c.label;
    // While Run has not returned, got stays empty, so a case that remains in the program compares
    // nullopt with nullopt.
    EXPECT_EQ(c.exit, got) << c.label;
    if (!c.exit) {
      // Only the prompt's own length is compared, so whatever follows it on the row, such as the
      // cursor mark, does not matter.
      EXPECT_EQ(c.status, t.Row(23).substr(0, c.status.size())) << c.label;
    }
    EXPECT_EQ(c.beeps, t.console().Beeps()) << c.label;
    EXPECT_TRUE(t.console().Tones().empty()) << c.label;
  }
}

TEST_F(ReportSession, EndLeavesAClearedScreenInGreyOnBlack) {
  WriteCatalogue(s.files(), NumberedRecords(1));
  Start();
  Answer("E");
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(ReportExit::kEnd, exit);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(std::string(80, ' '), s.Row(row)) << "row " << row;
  EXPECT_EQ(7, s.console().screen().Foreground());
  EXPECT_EQ(0, s.console().screen().Background());
  EXPECT_EQ(0, s.console().screen().Border());
}

TEST_F(ReportSession, DataEntryChoiceClosesTheFilesAndReturns) {
  WriteCatalogue(s.files(), NumberedRecords(1));
  Start();
  Answer("d");
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(ReportExit::kDataEntry, exit);
  // The data file's lock is free again for the data-entry program.
  std::unique_ptr<File> reopened;
  EXPECT_TRUE(s.files().Open("KORVANT.DAT", OpenMode::kReadWrite, reopened, true).ok());
  EXPECT_EQ(kPrinterSetUp, s.p.target.bytes);
}

// The data file still holds three records, so a count taken from it would show 3 instead of 0.
TEST_F(ReportSession, CountComesFromTheMapFileNotFromTheDataFile) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  s.files().SetBytes("KORVANT.ISI", "");  // an empty index: the map file is not read
  Start();
  EXPECT_EQ("     0 Records", s.Text(1, 61, 14));
}

TEST_F(ReportSession, NoRecordsPauseIsCutShortByAKeyThatIsNotAnAnswer) {
  WriteCatalogue(s.files(), NumberedRecords(3), /*live_override=*/0);
  Start();
  EXPECT_EQ("     0 Records", s.Text(1, 61, 14));
  // The S and the later x are both queued before the program runs on, so the x arrives during the
  // pause and not at the menu.
  s.Line("S");
  s.Key("x", 50);  // pressed half a second into the pause
  const double before = s.p.clock.monotonic;
  s.console().grace_polls = 0;  // park at the menu's first look at the keyboard
  s.RunUntilWaiting();
  // The full pause lasts at least four seconds, as the midnight test checks, so less than that
  // shows that the key ended it.
  EXPECT_LT(s.p.clock.monotonic - before, 4.0);
  EXPECT_TRUE(StatusIs(kMenuPrompt));
  EXPECT_EQ(0, s.console().Beeps());  // "x" as an answer would have beeped
  EXPECT_TRUE(s.console().ScriptEmpty());
  EXPECT_EQ("", Printed());
}

TEST_F(ReportSession, NoRecordsMessageStaysForTheTimedPause) {
  WriteCatalogue(s.files(), {}, /*live_override=*/0);
  s.console().grace_polls = 200;  // park two seconds into the pause
  Start();
  Answer("s");
  EXPECT_TRUE(StatusIs("No Records In Data File"));
  // At ten milliseconds a poll this allows twenty seconds without a key, enough for the pause to
  // run out by itself and the menu to return.
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

TEST_F(ReportSession, TimedPauseEndsAcrossMidnight) {
  WriteCatalogue(s.files(), {}, /*live_override=*/0);
  // One second before midnight the time of day is 86399. A deadline four seconds later would be
  // 86403, which a clock that starts again at 0 never reaches, so the pause has to allow for the
  // wrap. The elapsed time is measured on the monotonic clock, which does not wrap.
  s.p.clock.time_of_day = 86400.0 - 1.0;
  Start();
  const double before = s.p.clock.monotonic;
  Answer("S");
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << s.Dump();
  EXPECT_GE(s.p.clock.monotonic - before, 4.0);
}

TEST_F(ReportSession, DataFileHeldByAnotherCopyGoesBackToDataEntry) {
  s.files().LockByOtherProcess("KORVANT.DAT");
  s.console().grace_polls = 100;  // park inside the pause to read the message
  Start();
  EXPECT_TRUE(StatusIs("KORVANT.DAT: the catalogue is in use (korvant is running on this folder)")) << Status();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ(ReportExit::kDataEntry, exit);
  // The refused open must not leave a new data file behind, unlike the start without a lock, where
  // a missing file is created.
  EXPECT_FALSE(s.files().Has("KORVANT.DAT"));
}

// Unlike a lock held by another copy, this failure shows no message and gives no exit value: Run
// ends with an error that carries the file name and the reason.
TEST_F(ReportSession, DataFileThatCannotBeOpenedIsPassedUp) {
  s.files().FailOpen("KORVANT.DAT", "Permission denied");
  Start();
  ASSERT_TRUE(s.Ended());
  EXPECT_FALSE(exit.has_value());
  EXPECT_EQ("KORVANT.DAT: Permission denied", file_error);
}

TEST_F(ReportSession, MissingDataFileIsCreatedEmpty) {
  Start();
  EXPECT_TRUE(s.files().Has("KORVANT.DAT"));
  EXPECT_EQ("", s.FileBytes("KORVANT.DAT"));
  EXPECT_EQ("     0 Records", s.Text(1, 61, 14));
}

}  // namespace
}  // namespace korvant
