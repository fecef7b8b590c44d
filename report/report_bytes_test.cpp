// The printer bytes of every report kind, byte for byte against fixtures
// recorded from the program (report/fixtures/*.prn). A catalogue of three
// pages with deleted records, long fields, odd Amounts and control bytes,
// so that a change in how the bytes are carried cannot hide behind an easy
// report.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "report/report_test_support.h"

namespace korvant {
namespace {

using namespace report_testing;

std::vector<std::optional<TestRecord>> FixtureCatalogue() {
  const char* amounts[] = {" 10.00", "  5.50", " -5.00", "999.99", "  -.50", "", "  0.00", " 10.01", "\x04\x04"};
  const char* marks[] = {"X X X X X", "XXXXXXXXX", "", " X  X  X ", "abcdefghi"};
  std::vector<std::optional<TestRecord>> records;
  for (int n = 1; n <= 130; ++n) {
    if (n % 17 == 0) {
      records.push_back(std::nullopt);
      continue;
    }
    const std::string s = std::to_string(n);
    TestRecord r;
    r.program = n % 11 == 0 ? std::string(25, 'P') : "Program " + s;
    r.type = n % 3 == 0 ? "Editor" : (n % 7 == 0 ? std::string(18, 'T') : "Game " + s);
    r.disk = n % 5 == 0 ? "DISK" + s : s;
    r.location = n % 13 == 0 ? std::string(23, 'L') : "Box " + std::string(1, static_cast<char>('A' + n % 4));
    r.date = "01/02/90";
    r.amount = amounts[n % 9];
    r.other = n % 4 == 0 ? "Word Tool" : "other";
    r.marks = marks[n % 5];
    r.remarks = n % 6 == 0 ? "Word\x01\x1f tab\tend" : "";
    records.push_back(r);
  }
  return records;
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KORVANT_TEST_SOURCE_DIR) + "/report/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A sorted list that is not record order: every third record first.
std::vector<int> FixtureList() {
  std::vector<int> list;
  for (int start = 3; start >= 1; --start) {
    for (int n = start; n <= 130; n += 3) {
      if (n % 17 != 0) list.push_back(n);
    }
  }
  return list;
}

struct Kind {
  const char* fixture;
  bool sorted;
  // Answers after the menu's "S".
  std::vector<std::string> answers;
  // A redo: after the answers, Forward, with R arriving after this many
  // empty polls (one a record) and any key for its prompt, then no copy.
  int redo_after_polls = 0;
};

std::vector<std::string> ToAmount(std::vector<std::string> rest) {
  std::vector<std::string> answers = {"F", "", "", "", "", "", ""};  // RETURN, fields 1 to 5
  answers.insert(answers.end(), rest.begin(), rest.end());
  return answers;
}

TEST(ReportBytes, EveryReportKindPrintsTheRecordedBytes) {
  const Kind kinds[] = {
      {"retrieve_all.prn", false, {"R"}},
      {"anywhere.prn", false, {"A", "Word"}},
      {"field_contains.prn", false, {"F", "", "", "dit"}},
      {"amount_equal.prn", false, ToAmount({"10", "E"})},
      {"amount_less.prn", false, ToAmount({"10", "L"})},
      {"amount_greater.prn", false, ToAmount({"-1", "G"})},
      {"sorted_forward.prn", true, {"R", "Y", "1", "F", "N"}},
      {"sorted_reverse.prn", true, {"A", "Word", "Y", "1", "R", "N"}},
      {"sorted_another_copy.prn", true, {"F", "", "", "dit", "Y", "2", "F", "Y", "N"}},
      {"sorted_redo.prn", true, {"R", "Y", "1"}, 60},
  };
  for (const Kind& kind : kinds) {
    auto run = std::make_unique<ReportHarness>();
    WriteCatalogue(run->s.files(), FixtureCatalogue());
    if (kind.sorted) run->SortProgramLeaves(FixtureList());
    // A scan looks at the keyboard once a field: let it run to its end.
    run->s.console().grace_polls = 5000;
    run->Start();
    run->Answer("S");
    for (const std::string& answer : kind.answers) run->Answer(answer);
    if (kind.redo_after_polls > 0) {
      run->s.Line("F");
      run->s.Key("R", kind.redo_after_polls);
      run->s.Key(" ");
      run->s.RunUntilWaiting();
      EXPECT_TRUE(run->StatusIs(kAnotherCopyPrompt + "_")) << kind.fixture;
      run->Answer("N");
    }
    EXPECT_TRUE(run->StatusIs(kMenuPrompt + "_")) << kind.fixture << ": " << run->Status();
    const std::string expected = Fixture(kind.fixture);
    const std::string printed = run->s.p.target.bytes;
    EXPECT_GT(expected.size(), 2000u) << kind.fixture;
    EXPECT_EQ(expected, printed) << kind.fixture << ": " << FirstDifference(expected, printed);
  }
}

// An abort in the middle of a sorted pass: what was printed is the recorded
// report up to the record where the key was seen, whole lines only.
TEST(ReportBytes, AnAbortStopsAtTheNextRecordWithTheLinesBeforeItWhole) {
  ReportHarness run;
  WriteCatalogue(run.s.files(), FixtureCatalogue());
  run.SortProgramLeaves(FixtureList());
  run.s.console().grace_polls = 5000;
  run.Start();
  for (const char* answer : {"S", "R", "Y", "1"}) run.Answer(answer);
  run.s.Line("F");
  run.s.Key("a", 40);  // seen at the look after the 41st record
  run.s.RunUntilWaiting();
  EXPECT_TRUE(run.StatusIs(kMenuPrompt + "_")) << run.Status();
  const std::string whole = Fixture("sorted_forward.prn");
  const std::string printed = run.s.p.target.bytes;
  ASSERT_LT(printed.size(), whole.size());
  EXPECT_EQ(whole.substr(0, printed.size()), printed);
  EXPECT_EQ("\r\n", printed.substr(printed.size() - 2));
  size_t line_ends = 0;
  for (size_t at = printed.find("\r\n"); at != std::string::npos; at = printed.find("\r\n", at + 1)) ++line_ends;
  // The set-up's line end, five of the page header, 41 record lines.
  EXPECT_EQ(1u + 5u + 41u, line_ends);
  EXPECT_EQ(0u, run.s.p.printer.Held()) << "nothing printed is held back";
}

}  // namespace
}  // namespace korvant
