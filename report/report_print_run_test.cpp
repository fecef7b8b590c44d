// The sorted print run on a fixed sorted list: direction, the run control
// keys, another copy, the sort errors, and the list deleted at every end.
#include <gtest/gtest.h>

#include <memory>

#include "report/report_test_support.h"

namespace korvant {
namespace {

using namespace report_testing;

struct SortedRunHarness : ReportHarness {
  const std::vector<std::optional<TestRecord>> records = NumberedRecords(9);

  // Up to the direction question, every record selected, the sort program
  // leaving `list`.
  void StartRun(const std::vector<int>& list) {
    WriteCatalogue(s.files(), records);
    SortProgramLeaves(list);
    Start();
    for (const char* answer : {"S", "R", "Y", "1"}) Answer(answer);
  }
  std::string Report(const std::vector<int>& numbers) const { return ExpectedReportOf(records, numbers); }
  std::string ErrorPrompt(int number) const {
    return "SORT DETECTED ERROR # " + std::to_string(number) + " , <E>nter to continue: ";
  }
};

struct SortedRun : ::testing::Test, SortedRunHarness {};

TEST(SortedRuns, ForwardAndReversePasses) {
  struct Case {
    const char* answer;
    std::vector<int> printed;
  };
  const Case cases[] = {{"F", {5, 2, 9}}, {"f", {5, 2, 9}}, {"R", {9, 2, 5}}, {"r", {9, 2, 5}}};
  for (const Case& c : cases) {
    auto run = std::make_unique<SortedRunHarness>();
    run->StartRun({5, 2, 9});
    EXPECT_TRUE(run->StatusIs(kDirectionPrompt + "_")) << c.answer;
    run->Answer(c.answer);
    EXPECT_EQ(run->Report(c.printed), run->Printed()) << c.answer;
    EXPECT_TRUE(run->StatusIs(kAnotherCopyPrompt + "_")) << c.answer;
    EXPECT_TRUE(run->s.files().Has("SRTDLIST.QP3")) << c.answer;
    run->Answer("n");
    EXPECT_FALSE(run->s.files().Has("SRTDLIST.QP3")) << c.answer;
    EXPECT_TRUE(run->StatusIs(kMenuPrompt + "_")) << c.answer;
  }
}

TEST_F(SortedRun, DirectionQuestionAsksAgainForAnythingElse) {
  StartRun({5, 2, 9});
  for (const char* answer : {"x", "", "\b", "P"}) {
    Answer(answer);
    EXPECT_TRUE(StatusIs(kDirectionPrompt + "_")) << answer;
  }
  EXPECT_EQ("", Printed());
}

TEST_F(SortedRun, PassShowsItsStatusText) {
  StartRun({5, 2, 9});
  s.Line("F");
  s.Type("p");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(" PRINTING PAUSED * Press any key to continue: "));
  s.Key(keys::Scan(keys::kDown));  // any key, two-character ones too
  s.console().grace_polls = 0;     // park at the first look after it
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kRunStatus));
}

TEST_F(SortedRun, AnotherCopyPrintsTheReportAgainUnderPageOne) {
  StartRun({5, 2, 9});
  Answer("R");
  Answer("y");
  EXPECT_EQ(Report({9, 2, 5}) + Report({9, 2, 5}), Printed());
  // Nothing typed asks again in place, without the prompt; another letter
  // writes the prompt again.
  const int col = s.CursorCol();
  Answer("");
  EXPECT_EQ(col + 1, s.CursorCol());
  Answer("x");
  EXPECT_TRUE(StatusIs(kAnotherCopyPrompt + "_"));
  EXPECT_GE(s.p.target.jobs_ended, 2);  // each copy is its own print job
  Answer("N");
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_EQ(Report({9, 2, 5}) + Report({9, 2, 5}), Printed());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

TEST_F(SortedRun, PauseWaitsForAKeyThenGoesOn) {
  StartRun({5, 2, 9});
  s.Line("F");
  s.Type("p");
  s.RunUntilWaiting();
  EXPECT_EQ(Report({5}), Printed());
  s.Type("z");  // consumed: not taken as a run control key
  s.RunUntilWaiting();
  EXPECT_EQ(Report({5, 2, 9}), Printed());
  EXPECT_TRUE(StatusIs(kAnotherCopyPrompt + "_"));
}

TEST_F(SortedRun, AbortStopsAtOnceAndDeletesTheList) {
  StartRun({5, 2, 9});
  s.Line("F");
  s.Type("a");
  s.RunUntilWaiting();
  EXPECT_EQ(Report({5}), Printed());
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  // Restarted with its files open: the next report prints.
  Answer("S");
  Answer("R");
  Answer("N");
  EXPECT_EQ(Report({5}) + Report({1, 2, 3, 4, 5, 6, 7, 8, 9}), Printed());
}

TEST_F(SortedRun, RedoStartsThePassAgainInTheSameDirection) {
  StartRun({5, 2, 9});
  s.Line("R");
  s.Type("R");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(" REDO REPORT * Press any key to continue: "));
  EXPECT_EQ(Report({9}), Printed());
  s.Type("a");  // the key that ends the wait is not an abort
  s.RunUntilWaiting();
  EXPECT_EQ(Report({9}) + Report({9, 2, 5}), Printed());
  EXPECT_TRUE(StatusIs(kAnotherCopyPrompt + "_"));
}

// The other case of each run control key (p, a and R have their own tests).
TEST(SortedRuns, RunControlKeysInTheOtherCase) {
  struct Case {
    const char* key;
    std::string waits_at;
    bool list_kept;
  };
  const Case cases[] = {
      {"P", " PRINTING PAUSED * Press any key to continue: ", true},
      {"A", kMenuPrompt, false},
      {"r", " REDO REPORT * Press any key to continue: ", true},
  };
  for (const Case& c : cases) {
    auto run = std::make_unique<SortedRunHarness>();
    run->StartRun({5, 2, 9});
    run->s.Line("F");
    run->s.Type(c.key);
    run->s.RunUntilWaiting();
    EXPECT_EQ(run->Report({5}), run->Printed()) << c.key;
    EXPECT_EQ(c.waits_at, run->Status().substr(0, c.waits_at.size())) << c.key;
    EXPECT_EQ(c.list_kept, run->s.files().Has("SRTDLIST.QP3")) << c.key;
  }
}

TEST_F(SortedRun, OtherKeysDuringAPassAreIgnored) {
  StartRun({5, 2, 9});
  s.Line("F");
  for (const std::string& key :
       {keys::Scan(keys::kUp), std::string("7"), std::string("x"), keys::kEnter, keys::Scan('P'), std::string(" ")}) {
    s.Key(key);
  }
  s.RunUntilWaiting();
  EXPECT_EQ(Report({5, 2, 9}), Printed());
  EXPECT_TRUE(StatusIs(kAnotherCopyPrompt + "_"));
}

TEST_F(SortedRun, RecordTestAppliesToEveryEntry) {
  WriteCatalogue(s.files(), records);
  SortProgramLeaves({5, 2, 9, 2});
  Start();
  for (const char* answer : {"S", "A", "Remark 2", "Y", "1", "F"}) Answer(answer);
  EXPECT_EQ(Report({2, 2}), Printed());
}

// Ended at one of its key waits (a hang-up, SIGTERM), a sorted run still
// deletes its sorted list on the way out.
TEST(SortedRuns, ProgramEndedDuringTheRunDeletesTheList) {
  struct Case {
    const char* label;
    std::string keys;  // typed at the direction question
    std::string waits_at;
  };
  const Case cases[] = {
      {"direction question", "", kDirectionPrompt},
      {"pause", "F\rp", " PRINTING PAUSED * Press any key to continue: "},
      {"redo wait", "F\rr", " REDO REPORT * Press any key to continue: "},
      {"another copy", "F\r", kAnotherCopyPrompt},
  };
  for (const Case& c : cases) {
    auto run = std::make_unique<SortedRunHarness>();
    run->StartRun({5, 2, 9});
    run->s.Type(c.keys);
    run->s.RunUntilWaiting();
    ASSERT_EQ(c.waits_at, run->Status().substr(0, c.waits_at.size())) << c.label;
    ASSERT_TRUE(run->s.files().Has("SRTDLIST.QP3")) << c.label;
    run->HangUpAtTheNextWait();
    ASSERT_TRUE(run->s.Ended()) << c.label;
    EXPECT_TRUE(run->terminated) << c.label;
    EXPECT_FALSE(run->s.files().Has("SRTDLIST.QP3")) << c.label;
  }
}

TEST(SortedRuns, ListNamingARecordOutsideTheDataFileIsSortErrorOne) {
  for (int bad : {10, 0, -3}) {
    auto run = std::make_unique<SortedRunHarness>();
    run->StartRun({1, bad, 2});
    run->Answer("F");
    EXPECT_TRUE(run->StatusIs(run->ErrorPrompt(1))) << bad << "\n" << run->Status();
    EXPECT_EQ(run->Report({1}), run->Printed()) << bad;
    run->s.Type("x");
    run->s.Key(keys::kEsc);
    run->s.RunUntilWaiting();
    EXPECT_TRUE(run->StatusIs(run->ErrorPrompt(1))) << bad;  // only Enter goes on
    run->s.Key(keys::kEnter);
    run->s.RunUntilWaiting();
    EXPECT_FALSE(run->s.files().Has("SRTDLIST.QP3")) << bad;
    EXPECT_TRUE(run->StatusIs(kMenuPrompt + "_")) << bad;
  }
}

TEST_F(SortedRun, ListThatIsNotWholeEntriesIsSortErrorThree) {
  WriteCatalogue(s.files(), records);
  PutSortProgram();
  s.p.shell.effect = [this](std::string_view) {
    s.files().SetBytes("SRTDLIST.QP3", std::string("\x05\x00\x02", 3));
    return ShellResult{true, 0, {}, {}};
  };
  Start();
  for (const char* answer : {"S", "R", "Y", "1"}) Answer(answer);
  EXPECT_EQ(ErrorPrompt(3), Status().substr(0, ErrorPrompt(3).size()));
  Answer("");
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ("", Printed());
}

TEST_F(SortedRun, PrinterFailingDuringASortedRunIsSortErrorTwo) {
  StartRun({5, 2, 9});
  s.Line("F");
  s.Type("p");
  s.RunUntilWaiting();
  ASSERT_TRUE(StatusIs(" PRINTING PAUSED * Press any key to continue: "));
  s.p.target.as = ByteTarget::Kind::kCommand;
  s.p.target.name = "lp -d nowhere";
  s.p.target.FailWith("Input/output error");
  // Blocks of one byte: the next line meets the fault at once, as a long
  // report's line meets it at a block's end.
  s.p.printer.SetBlockBytes(1);
  s.console().grace_polls = 100;  // park inside the fault's timed pause
  s.Type("z");
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs("Printer command failed: Input/output error (lp -d nowhere)")) << Status();
  s.p.target.StopFailing();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_EQ(ErrorPrompt(2), Status().substr(0, ErrorPrompt(2).size()));
  EXPECT_EQ(Report({5}), Printed());  // record 2 was lost to the fault; 9 was never sent
  Answer("");
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

}  // namespace
}  // namespace korvant
