// Unsorted reports: the bytes the printer receives, the selection of every
// mode, the field walk, and the key that stops the scan.
#include <gtest/gtest.h>

#include <memory>

#include "report/report_test_support.h"

namespace korvant {
namespace {

using namespace report_testing;

// A small catalogue for the selection cases; record 4 is deleted.
std::vector<std::optional<TestRecord>> SelectionCatalogue() {
  return {
      TestRecord{"Word Tool", "Editor", "12", "Box A", "03/04/88", " 10.00", "Disk Util", "X  X X   ", "fine"},
      TestRecord{"My Word", "Editor", "13", "Box B", "03/04/88", " 12.50", "DISK UTIL", " X    X  ", "Word"},
      TestRecord{"Calc", "Spreadsheet Editor", "14", "Box C", "05/06/89", "  1.00", "none", "  X    X ", "Calc"},
      std::nullopt,
      TestRecord{"Paint", "Graphics", "15", "Box A", "07/08/90", "  9.99", "Word Word", "    X   X", ""},
      TestRecord{"Base", "Database", "16", "Shelf", "07/08/90", "\x04\x04\x04\x04\x04\x04", "", "X        ", "old"},
  };
}

TEST_F(ReportSession, ReportOfThreeRecordsIsPrintedExactly) {
  const std::vector<std::optional<TestRecord>> records = {
      TestRecord{"Alpha", "Game", "1", "Box 1", "01/01/90", "  1.00", "Date Amount Other", "X X X X X",
                 "never printed"},
      TestRecord{std::string(25, 'P'), std::string(18, 'T'), "DISK66", std::string(23, 'L'), "12/31/99", "999.99",
                 std::string(48, 'O'), "abcdefghi", std::string(63, 'R')},
      TestRecord{"", "", "", "", "", "", "", "", ""},  // all blank: still a live record
  };
  WriteCatalogue(s.files(), records);
  Start();
  Answer("S");
  Answer("R");
  const std::string printed = Printed();
  const std::string expected =
      ExpectedHeader(1) + ExpectedLine(*records[0]) + ExpectedLine(*records[1]) + ExpectedLine(*records[2]);
  EXPECT_EQ(expected, printed) << FirstDifference(expected, printed);
  // Spelled out once: the title line's bare line feed, the 125-character lines.
  EXPECT_EQ("KORVANT  Page - 1 \nDate - 12/22/26\r\n \r\n \r\nProgram ", printed.substr(0, 50));
  EXPECT_EQ(std::string::npos, printed.find("never"));
  EXPECT_EQ(std::string::npos, printed.find("Other"));
  EXPECT_EQ(std::string::npos, printed.find("999"));
  EXPECT_EQ(std::string::npos, printed.find('\f'));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));  // back at the report screen
  EXPECT_GE(s.p.target.jobs_ended, 1);
}

TEST_F(ReportSession, FiftyFirstRecordStartsPageTwoAfterTenBlankLines) {
  WriteCatalogue(s.files(), NumberedRecords(51));
  Start();
  Answer("S");
  Answer("R");
  std::vector<int> all;
  for (int n = 1; n <= 51; ++n) all.push_back(n);
  const std::string expected = ExpectedReportOf(NumberedRecords(51), all);
  const std::string printed = Printed();
  EXPECT_EQ(expected, printed) << FirstDifference(expected, printed);
  std::string ten_blank_lines;
  for (int i = 0; i < 10; ++i) ten_blank_lines += " \r\n";
  EXPECT_NE(std::string::npos,
            printed.find(ExpectedLine(NumberedRecord(50)) + ten_blank_lines + "KORVANT  Page - 2 \nDate - "));
  EXPECT_EQ(std::string::npos, printed.find('\f'));
}

TEST_F(ReportSession, TwoReportsInOneVisitFollowEachOtherWithNothingBetween) {
  const auto records = NumberedRecords(3);
  WriteCatalogue(s.files(), records);
  Start();
  Answer("S");
  Answer("R");
  Answer("S");
  Answer("A");
  Answer("Remark 2");
  const std::string expected = ExpectedReportOf(records, {1, 2, 3}) + ExpectedReportOf(records, {2});
  EXPECT_EQ(expected, Printed()) << FirstDifference(expected, Printed());
  EXPECT_EQ(kPrinterSetUp.size() + expected.size(), s.p.target.bytes.size());  // set-up sent once
}

TEST_F(ReportSession, ReportThatSelectsNothingPrintsNothing) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  Start();
  Answer("S");
  Answer("A");
  Answer("no such text");
  EXPECT_EQ("", Printed());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

// Each case: the keys after the menu's "S", as successive answers, and the
// record numbers printed.
TEST(ReportSelection, EveryModeSelectsTheRightRecords) {
  struct Case {
    const char* label;
    std::vector<std::string> answers;
    std::vector<int> printed;
  };
  const std::vector<std::string> to_amount = {"F", "", "", "", "", "", ""};  // RETURN, fields 1 to 5
  auto amount = [&to_amount](std::vector<std::string> rest) {
    std::vector<std::string> answers = to_amount;
    answers.insert(answers.end(), rest.begin(), rest.end());
    return answers;
  };
  const Case cases[] = {
      {"all", {"R"}, {1, 2, 3, 5, 6}},
      {"retrieve in lower case", {"r"}, {1, 2, 3, 5, 6}},
      {"anywhere is case-sensitive", {"A", "Disk"}, {1}},
      {"anywhere prints a record once however many fields hold it", {"a", "Word"}, {1, 2, 5}},
      {"anywhere blanks count", {"A", "Box A"}, {1, 5}},
      {"anywhere does not straddle fields", {"A", "Editor14"}, {}},
      {"field contains is a substring test", {"F", "", "Word"}, {1, 2}},
      {"field contains in Type", {"f", "", "", "dit"}, {1, 2, 3}},
      {"greater", amount({"10", "G"}), {2}},
      {"greater in lower case", amount({"10", "g"}), {2}},
      {"less skips the deleted record", amount({"10", "L"}), {3, 5, 6}},
      {"equal", amount({"10", "E"}), {1}},
      {"equal to a fraction text reads its number", amount({"1/2", "E"}), {3}},
      {"the overflow marker reads as 0", amount({"0", "E"}), {6}},
      {"a negative number", amount({"-1", "G"}), {1, 2, 3, 5, 6}},
  };
  for (const Case& c : cases) {
    auto session = std::make_unique<testing::Session>();
    testing::Session& t = *session;
    const auto records = SelectionCatalogue();
    WriteCatalogue(t.files(), records);
    t.Start([](Platform& p) { ReportProgram(p).Run(); });
    t.Line("S");
    t.RunUntilWaiting();
    for (const std::string& answer : c.answers) {
      t.Line(answer);
      t.RunUntilWaiting();
    }
    EXPECT_EQ(kMenuPrompt, t.Row(23).substr(0, kMenuPrompt.size())) << c.label << "\n" << t.Dump();
    const std::string expected = kPrinterSetUp + (c.printed.empty() ? "" : ExpectedReportOf(records, c.printed));
    EXPECT_EQ(expected, t.p.target.bytes) << c.label << ": " << FirstDifference(expected, t.p.target.bytes);
  }
}

// The report menu asks again without drawing the form; the report screen
// draws it all. A mark left on the blank rows tells which came.
TEST_F(ReportSession, SelectionsThatSelectNothingGoBackToMenuOrScreen) {
  struct Case {
    const char* label;
    std::string keys;  // after "S"
    bool redrawn;
  };
  const Case cases[] = {
      {"unrecognised search type", "x\r", false},
      {"backspace at the search type", "\b", false},
      {"empty anywhere text", "A\r\r", true},
      {"field walk past the last field", "F\r\r" + std::string(17, '\r'), false},
  };
  for (const Case& c : cases) {
    ReportHarness h;
    WriteCatalogue(h.s.files(), NumberedRecords(2));
    h.Start();
    h.Answer("S");
    h.s.console().Locate(18, 30);
    h.s.console().Write("MARK");
    h.s.Type(c.keys);
    h.s.RunUntilWaiting();
    EXPECT_TRUE(h.StatusIs(kMenuPrompt + "_")) << c.label;
    EXPECT_EQ(c.redrawn ? "    " : "MARK", h.s.Text(18, 30, 4)) << c.label;
    EXPECT_EQ(0, h.s.console().Beeps()) << c.label;
    EXPECT_EQ("", h.Printed()) << c.label;
  }
}

TEST_F(ReportSession, FieldWalkVisitsEveryFieldAndSeventeenEntersLeaveIt) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  Start();
  Answer("S");
  Answer("F");
  EXPECT_TRUE(StatusIs("Press RETURN to get to the Field you want to Search on ..._"));
  Answer("ignored");
  EXPECT_TRUE(StatusIs("When you are at the Field you want, TYPE in what you want to Search for "));
  const FieldTable table = FieldTable::BuiltIn();
  for (int field = 1; field <= 17; ++field) {
    // The cursor mark stands on the field's first cell.
    EXPECT_EQ('_', s.At(table.ScreenRow(field), table.ScreenCol(field)).ch) << "field " << field;
    Answer("");
  }
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ("", Printed());
}

TEST_F(ReportSession, TypedSearchTextIsEchoedInTheField) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  Start();
  Answer("S");
  Answer("F");
  Answer("");
  Answer("");  // past Program
  s.Type("Typ");
  s.RunUntilWaiting();
  EXPECT_EQ("Typ_", s.Text(3, 42, 4));
}

TEST_F(ReportSession, RefusedNumberFillsTheAmountWithPointsAndAsksAgain) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  Start();
  Answer("S");
  for (const char* answer : {"F", "", "", "", "", "", ""}) Answer(answer);  // RETURN, fields 1 to 5
  EXPECT_EQ('_', s.At(5, 68).ch);
  Answer(" 10");  // a blank is refused by the report's check
  EXPECT_EQ(1, s.console().Beeps());
  EXPECT_TRUE(s.console().Tones().empty());
  EXPECT_EQ("_.....", s.Text(5, 68, 6));  // asked again, the mark on the first cell
  Answer("1x");
  EXPECT_EQ(2, s.console().Beeps());
  // Park three seconds into the first pause, then two into the second.
  s.console().grace_polls = 300;
  Answer("5");
  EXPECT_TRUE(StatusIs("The Field you are Searching is a Number Field..."));
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs("You may Select Records in your Report that are ... "));
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  const std::string comparison = "<E>qual, <L>ess or <G>reater than the number you entered (Pick E,L or G) - ";
  EXPECT_TRUE(StatusIs(comparison + "_"));
  Answer("");  // asked again silently
  EXPECT_EQ(2, s.console().Beeps());
  Answer("x");
  EXPECT_EQ(3, s.console().Beeps());
  Answer("\b");
  EXPECT_EQ(4, s.console().Beeps());
  EXPECT_EQ(comparison, Status().substr(0, comparison.size()));
  Answer("e");  // five dollars exactly: both records
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(2), {1, 2}), Printed());
}

TEST_F(ReportSession, AnyKeyStopsTheScanBetweenRecordsAndIsThrownAway) {
  WriteCatalogue(s.files(), NumberedRecords(6));
  Start();
  Answer("S");
  s.Line("R");
  s.Key("x", 3);  // seen at the scan's fourth look at the keyboard
  s.RunUntilWaiting();
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(6), {1, 2, 3}), Printed());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(0, s.console().Beeps());
}

TEST_F(ReportSession, KeyDuringAnAnywhereScanIsSeenBetweenFieldsButNeverCutsALine) {
  // The text stands in Remarks (field 17): each record takes one look before
  // it and one after each of fields 1 to 16.
  auto records = NumberedRecords(3);
  for (auto& r : records) r->remarks = "needle";
  WriteCatalogue(s.files(), records);
  Start();
  Answer("S");
  Answer("A");
  s.Line("needle");
  s.Key(keys::Scan(keys::kF1), 17 + 3);  // during record 2's fields
  s.RunUntilWaiting();
  EXPECT_EQ(ExpectedReportOf(records, {1}), Printed());
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

TEST_F(ReportSession, PrinterFaultStopsTheReportAndTheProgramGoesOn) {
  WriteCatalogue(s.files(), NumberedRecords(5));
  Start();
  Answer("S");
  // The scan looks at the keyboard before each record; with two empty looks
  // allowed it parks before record 3. Blocks of one byte: every line meets
  // the printer at once, as a long report's line meets it at a block's end.
  s.console().grace_polls = 2;
  s.p.printer.SetBlockBytes(1);
  Answer("R");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2}), Printed());
  s.p.target.FailWith("No space left on device");
  const int jobs = s.p.target.jobs_ended;
  s.console().grace_polls = 100;  // and then park inside the timed pause
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs("Printer not ready: No space left on device (LPT1.PRN)")) << Status();
  s.p.target.StopFailing();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_GT(s.p.target.jobs_ended, jobs);
  // Nothing of record 3 or later went out, and the next report starts afresh.
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2}), Printed());
  Answer("S");
  Answer("R");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(5), {1, 2}) + ExpectedReportOf(NumberedRecords(5), {1, 2, 3, 4, 5}),
            Printed());
}

TEST_F(ReportSession, PrinterFaultAtSetUpIsShownAndTheMenuComesUp) {
  WriteCatalogue(s.files(), NumberedRecords(1));
  s.p.target.name = "/dev/usb/lp0";
  s.p.target.FailWith("No such device");
  s.console().grace_polls = 100;
  Start();
  EXPECT_TRUE(StatusIs("Printer not ready: No such device (/dev/usb/lp0)")) << Status();
  s.p.target.StopFailing();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  Answer("S");
  Answer("R");
  // The set-up that could not be sent on entry goes with the first report.
  EXPECT_EQ(kPrinterSetUp + ExpectedReportOf(NumberedRecords(1), {1}), s.p.target.bytes);
  // Once only: the next report follows with nothing between.
  Answer("S");
  Answer("R");
  EXPECT_EQ(kPrinterSetUp + ExpectedReportOf(NumberedRecords(1), {1}) + ExpectedReportOf(NumberedRecords(1), {1}),
            s.p.target.bytes);
}

}  // namespace
}  // namespace korvant
