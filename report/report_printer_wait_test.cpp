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

// The status lines since the start that name a printer failure.
std::vector<std::string> FailuresShown(ReportHarness& h) {
  std::vector<std::string> shown;
  for (const std::string& line : h.s.console().status_history)
    if (line.find("Printer not responding") != std::string::npos || line.find("SORT DETECTED") != std::string::npos)
      shown.push_back(line);
  return shown;
}

// A key is the user's word to stop: no printer failure is said, and the
// report screen comes back as after a key between records.
TEST_F(ReportSession, AnyKeyGivesUpAStuckPrinterInAnUnsortedScan) {
  WriteCatalogue(s.files(), NumberedRecords(5));
  Start();
  Answer("S");
  s.p.target.Stall();
  Answer("R");  // parks inside the wait, no key typed
  EXPECT_TRUE(StatusIs(kUnsortedWait)) << Status();
  s.Type("x");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << Status();
  EXPECT_EQ(std::vector<std::string>{}, FailuresShown(*this));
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
  s.Type("A");  // an abort asked for: the run ends as A ends it, with no error
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << Status();
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_EQ(std::vector<std::string>{}, FailuresShown(*this));
  EXPECT_EQ("", Printed());
}

// The printer still takes bytes, slowly, as a real one does: an abort while
// it is waited for is no failure either, what it had not taken is dropped,
// and the next report begins by ending the line the abort cut.
TEST_F(StuckSortedRun, AnAbortOnASlowPrinterDropsWhatItHadNotTakenAndTheCutLineIsEnded) {
  StartRun();
  s.p.printer.SetBlockBytes(1);  // each line meets the printer, as a long report's blocks do
  const size_t taken = ExpectedHeader(1).size() + 40;
  s.p.target.StallAfter(taken);
  s.console().grace_polls = 100;
  Answer("F");
  EXPECT_TRUE(StatusIs(kSortedWait)) << Status();
  s.Type("a");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << Status();
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_EQ(std::vector<std::string>{}, FailuresShown(*this));
  const std::string cut = ExpectedReportOf(records, {5, 2, 9}).substr(0, taken);
  EXPECT_EQ(cut, Printed());
  s.console().grace_polls = 2000;
  for (const char* answer : {"S", "R", "N"}) Answer(answer);
  EXPECT_EQ(cut + "\r\n" + ExpectedReportOf(records, {1, 2, 3, 4, 5, 6, 7, 8, 9}), Printed());
}

// Only a printer that takes nothing for its whole time limit is a failure
// of the run.
TEST_F(StuckSortedRun, APrinterThatTakesNothingForItsTimeLimitFailsTheRun) {
  StartRun();
  s.p.target.Stall();
  s.console().grace_polls = 4000;  // 40 s of scripted time: past the 30 s limit
  Answer("F");
  EXPECT_EQ((std::vector<std::string>{Pad("Printer not responding: nothing taken for 30 seconds (LPT1.PRN)", 80),
                                      Pad("SORT DETECTED ERROR # 2 , <E>nter to continue: ", 80)}),
            FailuresShown(*this));
  EXPECT_TRUE(StatusIs("SORT DETECTED ERROR # 2 , <E>nter to continue: ")) << Status();
}

// In an unsorted scan too, a key that gives up a printer still taking bytes
// is an abort: no failure is said.
TEST_F(ReportSession, AKeyThatGivesUpASlowPrinterInAnUnsortedScanIsAnAbort) {
  WriteCatalogue(s.files(), NumberedRecords(5));
  Start();
  Answer("S");
  s.p.printer.SetBlockBytes(1);
  const size_t taken = ExpectedHeader(1).size() + 40;
  s.p.target.StallAfter(taken);
  Answer("R");  // parks inside the wait
  EXPECT_TRUE(StatusIs(kUnsortedWait)) << Status();
  s.Type("x");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << Status();
  EXPECT_EQ(std::vector<std::string>{}, FailuresShown(*this));
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2, 3, 4, 5}).substr(0, taken), Printed());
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
