// What the report program does while the printer is waited for, and how it
// shows a printer's fault: the waiting status line, the keys that give the
// job up or pause it, everything printed handed on before a wait, and a
// message too long for the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "report/report_test_support.h"

namespace korvant {
namespace {

using namespace report_testing;

const std::string kUnsortedWait = "Waiting for the printer - any key gives up this report";
const std::string kSortedWait = "Waiting for the printer - <A>bort gives up this report, <P>ause";
const std::string kGivenUp = "Printer not responding: nothing taken, report given up (LPT1.PRN)";

TEST_F(ReportSession, AnyKeyGivesUpAStuckPrinterInAnUnsortedScan) {
  WriteCatalogue(s.files(), NumberedRecords(5));
  Start();
  Answer("S");
  s.p.target.Stall();
  Answer("R");  // parks inside the wait, no key typed
  EXPECT_TRUE(StatusIs(kUnsortedWait)) << Status();
  s.console().grace_polls = 100;  // park again inside the timed pause
  s.Type("x");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kGivenUp)) << Status();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ("", Printed());
  // The next report prints whole.
  Answer("S");
  Answer("R");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2, 3, 4, 5}), Printed());
}

TEST_F(ReportSession, APrinterThatTakesBytesAgainLetsTheScanGoOn) {
  WriteCatalogue(s.files(), NumberedRecords(5));
  Start();
  Answer("S");
  s.p.target.Stall(3);
  Answer("R");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2, 3, 4, 5}), Printed());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  // The waiting text came and went: the scan's own prompt came back.
  const auto& history = s.console().status_history;
  const auto wait = std::find(history.begin(), history.end(), Pad(kUnsortedWait, 80));
  ASSERT_NE(history.end(), wait);
  EXPECT_NE(history.end(), std::find(wait, history.end(), Pad(" <S>top: ", 80)));
}

struct SortedRunFixture : ReportHarness {
  const std::vector<std::optional<TestRecord>> records = NumberedRecords(9);
  void StartRun() {
    WriteCatalogue(s.files(), records);
    SortProgramLeaves({5, 2, 9});
    Start();
    for (const char* answer : {"S", "R", "Y", "1"}) Answer(answer);
  }
};
struct StuckSortedRun : ::testing::Test, SortedRunFixture {};

TEST_F(StuckSortedRun, OnlyAbortGivesUpAndPauseStillPauses) {
  StartRun();
  s.p.target.Stall();
  // Each park a second of scripted time: the keys are all tried within the
  // printer's 30 s stall time.
  s.console().grace_polls = 100;
  Answer("F");
  EXPECT_TRUE(StatusIs(kSortedWait)) << Status();
  s.Type("z");  // not a run control key: still waiting
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kSortedWait)) << Status();
  s.Type("p");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(" PRINTING PAUSED * Press any key to continue: ")) << Status();
  s.Type("a");  // ends the pause only
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kSortedWait)) << Status();
  s.Type("A");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kGivenUp)) << Status();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs("SORT DETECTED ERROR # 2 , <E>nter to continue: ")) << Status();
  Answer("");
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ("", Printed());
}

TEST_F(StuckSortedRun, ARedoTypedWhileThePrinterWaitsIsDoneAfterTheLine) {
  StartRun();
  // Blocks of one byte: the first line meets the stalled printer, as a long
  // report's line meets it at the end of a block.
  s.p.printer.SetBlockBytes(1);
  s.p.target.Stall();
  Answer("F");
  s.p.target.Stall(0);  // the next look finds the printer taking bytes
  s.Type("R");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(" REDO REPORT * Press any key to continue: ")) << Status();
  s.Type(" ");
  s.RunUntilWaiting();
  EXPECT_EQ(ExpectedReportOf(records, {5}) + ExpectedReportOf(records, {5, 2, 9}), Printed());
}

// A pause and a redo wait with everything printed so far handed on.
TEST(SortedRunWaits, EveryLineShownAsPrintedIsHandedOnBeforeTheWait) {
  for (const char* key : {"p", "r"}) {
    auto run = std::make_unique<SortedRunFixture>();
    run->StartRun();
    run->s.Line("F");
    run->s.Type(key);
    run->s.RunUntilWaiting();
    EXPECT_EQ(ExpectedReportOf(run->records, {5}), run->Printed()) << key;
    EXPECT_EQ(0u, run->s.p.printer.Held()) << key << ": nothing printed is held back";
  }
}

TEST_F(ReportSession, APrinterMessageLongerThanTheStatusLineGoesOnInTheRowBelow) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  s.p.target.as = ByteTarget::Kind::kCommand;
  s.p.target.name = "ls /nonexist_q";
  s.p.target.FailWith("exit status 2: ls: cannot access '/nonexist_q': No such file or directory");
  s.console().grace_polls = 100;
  Start();
  EXPECT_EQ(Pad("Printer command failed: exit status 2: ls: cannot access '/nonexist_q': No such", 80), s.Row(23));
  EXPECT_EQ(Pad("file or directory (ls /nonexist_q)", 80), s.Row(24));
  s.p.target.StopFailing();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(std::string(80, ' '), s.Row(24));
}

}  // namespace
}  // namespace korvant
