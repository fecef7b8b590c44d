// The external sort: the command file, the questions and their refusals,
// the field numbers on the form, and the cases where no sorted report
// comes of it.
#include <gtest/gtest.h>

#include <memory>

#include "report/report_test_support.h"
#include "report/sort_command.h"
#include "screen/number_format.h"

namespace korvant {
namespace {

using namespace report_testing;

// The built-in table with Other Programs on Disk (field 7) display-only.
FieldTable TableWithDisplayOnlyField() {
  const FieldTable built_in = FieldTable::BuiltIn();
  std::vector<FieldRow> rows;
  for (int field = 1; field <= built_in.Count(); ++field) rows.push_back(built_in.Row(field));
  rows[6].type = FieldType::kDisplayOnly;
  return FieldTable(rows);
}

TEST(SortCommand, CommandFileLinesFollowTheFieldTable) {
  struct Case {
    const char* label;
    FieldTable table;
    int field;
    std::string expected;
  };
  const Case cases[] = {
      {"Program", FieldTable::BuiltIn(), 1, "KORVANT.DAT\r\n 206 \r\nA\r\n 25 \r\n 0 \r\n"},
      {"Amount", FieldTable::BuiltIn(), 6, "KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n"},
      {"Remarks", FieldTable::BuiltIn(), 17, "KORVANT.DAT\r\n 206 \r\nA\r\n 63 \r\n 143 \r\n"},
      {"before the display-only field", TableWithDisplayOnlyField(), 6, "KORVANT.DAT\r\n 158 \r\nN\r\n 6 \r\n 80 \r\n"},
      {"after the display-only field", TableWithDisplayOnlyField(), 8, "KORVANT.DAT\r\n 158 \r\nA\r\n 1 \r\n 86 \r\n"},
      {"Remarks after it", TableWithDisplayOnlyField(), 17, "KORVANT.DAT\r\n 158 \r\nA\r\n 63 \r\n 95 \r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, SortCommandText(c.table, c.field, "KORVANT.DAT")) << c.label;
}

TEST(SortCommand, NegativeNumbersTakeTheMinusInPlaceOfTheLeadingBlank) {
  EXPECT_EQ("-5 ", NumberText(-5));
  EXPECT_EQ(" 0 ", NumberText(0));
  EXPECT_EQ(" 32767 ", NumberText(32767));
}

TEST_F(ReportSession, SortingOnAmountWritesTheCommandFileAndRunsTheSortProgram) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  PutSortProgram();
  s.files().SetBytes("QUIKSORT.CMD", std::string(200, 'z'));  // from an earlier sort
  std::string status_during_run;
  korvant::Status data_file_during_run, readable_during_run;
  s.p.shell.effect = [&](std::string_view) {
    status_during_run = Status();
    // The data file is closed for the sort program, which can read it, but
    // its lock is kept: a second copy started now is turned away.
    std::unique_ptr<File> second, reader;
    data_file_during_run = s.files().Open("KORVANT.DAT", OpenMode::kReadWrite, second, true);
    readable_during_run = s.files().Open("KORVANT.DAT", OpenMode::kReadOnly, reader);
    return ShellResult{true, 0, {}, {}};  // and it leaves no list
  };
  Start();
  Answer("S");
  Answer("R");
  EXPECT_TRUE(StatusIs(kSortedOrderPrompt + "_"));
  Answer("Y");
  EXPECT_TRUE(StatusIs(kSortFieldPrompt + "_"));
  Answer("6");
  EXPECT_EQ((std::vector<std::string>{"QSORT"}), s.p.shell.commands);
  EXPECT_EQ("KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n", s.FileBytes("QUIKSORT.CMD"));
  EXPECT_TRUE(Pad(" Loading Sort Routine...", 79) == status_during_run.substr(0, 79)) << status_during_run;
  EXPECT_EQ(korvant::Status::Kind::kInUse, data_file_during_run.kind());
  EXPECT_TRUE(readable_during_run.ok());
  // No list: created empty, found empty, deleted; the menu, no message.
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(0, s.console().Beeps());
  EXPECT_EQ("", Printed());
}

// Each case: the answers after "S", "R"; then either the status line the
// program waits at, or the command file it wrote.
TEST(SortQuestions, AnswersAndRefusals) {
  struct Case {
    const char* label;
    std::vector<std::string> answers;
    std::string waits_at;    // status line prompt, or ""
    std::string sort_field;  // the command file's last two lines, or ""
  };
  const std::string amount = " 6 \r\n 80 \r\n";
  const Case cases[] = {
      {"another letter asks again", {"x"}, kSortedOrderPrompt, ""},
      {"nothing asks again", {""}, kSortedOrderPrompt, ""},
      {"backspace asks again", {"\b"}, kSortedOrderPrompt, ""},
      {"a blank counts as yes", {" "}, kSortFieldPrompt, ""},
      {"y", {"y"}, kSortFieldPrompt, ""},
      {"0", {"Y", "0"}, kSortFieldPrompt, ""},
      {"18", {"Y", "18"}, kSortFieldPrompt, ""},
      {"a letter", {"Y", "a"}, kSortFieldPrompt, ""},
      {"nothing", {"Y", ""}, kSortFieldPrompt, ""},
      {"minus", {"Y", "-1"}, kSortFieldPrompt, ""},
      {"06", {"Y", "06"}, "", amount},
      {"a blank then 6", {"Y", " 6"}, "", amount},
      {"6 after refusals", {"x", "Y", "18", "a", "6"}, "", amount},
      {"1", {"y", "1"}, "", " 25 \r\n 0 \r\n"},
      {"17", {" ", "17"}, "", " 63 \r\n 143 \r\n"},
  };
  for (const Case& c : cases) {
    auto session = std::make_unique<testing::Session>();
    testing::Session& t = *session;
    WriteCatalogue(t.files(), NumberedRecords(2));
    t.files().SetBytes("QSORT.EXE", "MZ");
    t.Start([](Platform& p) { ReportProgram(p).Run(); });
    for (const std::string& answer : std::vector<std::string>{"S", "R"}) {
      t.Line(answer);
      t.RunUntilWaiting();
    }
    for (const std::string& answer : c.answers) {
      t.Line(answer);
      t.RunUntilWaiting();
    }
    if (!c.waits_at.empty()) {
      EXPECT_EQ(c.waits_at, t.Row(23).substr(0, c.waits_at.size())) << c.label;
      EXPECT_TRUE(t.p.shell.commands.empty()) << c.label;
    } else {
      const std::string cmd = t.FileBytes("QUIKSORT.CMD");
      ASSERT_GE(cmd.size(), c.sort_field.size()) << c.label;
      EXPECT_EQ(c.sort_field, cmd.substr(cmd.size() - c.sort_field.size())) << c.label;
    }
    EXPECT_TRUE(t.console().Tones().empty()) << c.label;
    EXPECT_EQ(0, t.console().Beeps()) << c.label;
    EXPECT_EQ(kPrinterSetUp, t.p.target.bytes) << c.label;
  }
}

TEST_F(ReportSession, FieldNumbersAreShownOnTheForm) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  PutSortProgram();
  Start();
  Answer("S");
  Answer("R");
  Answer("Y");
  EXPECT_EQ("1" + std::string(24, '.'), s.Text(3, 11, 25));
  EXPECT_EQ("2" + std::string(17, '.'), s.Text(3, 42, 18));
  EXPECT_EQ("6.....", s.Text(5, 68, 6));
  EXPECT_EQ("8", s.Text(9, 17, 1));
  EXPECT_EQ("12", s.Text(11, 26, 2));  // a one-character field shows its whole number
  EXPECT_EQ("17" + std::string(61, '.'), s.Text(13, 11, 63));
  EXPECT_EQ(14, s.At(3, 11).fg);
  EXPECT_EQ(0, s.At(3, 11).bg);
  EXPECT_EQ(7, s.At(23, 1).fg);  // the field question in grey
}

TEST_F(ReportSession, SearchTextIsShownAgainOverTheFieldNumbers) {
  WriteCatalogue(s.files(), NumberedRecords(2));
  PutSortProgram();
  std::string row_during_run;
  s.p.shell.effect = [&](std::string_view) {
    row_during_run = s.Row(3);
    return ShellResult{true, 0, {}, {}};
  };
  Start();
  Answer("S");
  Answer("F");
  Answer("");
  Answer("Program");
  Answer("Y");
  Answer("2");
  EXPECT_EQ("Program" + std::string(18, '.'), row_during_run.substr(10, 25));
}

TEST_F(ReportSession, WithoutTheSortProgramTheReportIsPrintedUnsortedWithoutAsking) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  Start();
  Answer("S");
  Answer("R");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(3), {1, 2, 3}), Printed());
  EXPECT_TRUE(s.p.shell.commands.empty());
  EXPECT_FALSE(s.files().Has("QUIKSORT.CMD"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

// The question is asked wherever the shell would find a sort program: in
// the data folder under any of its names, or only on PATH or where korvant
// ships it; nowhere, and the report is printed unsorted without a question.
TEST(SortPresence, TheQuestionIsAskedWhereverTheShellFindsTheSortProgram) {
  struct Case {
    const char* label;
    const char* in_data_folder;  // a file put there, or nullptr
    bool elsewhere;              // on PATH or shipped with korvant
    bool asked;
  };
  const Case cases[] = {
      {"QSORT.EXE in the data folder", "QSORT.EXE", false, true},
      {"QSORT.COM in the data folder", "QSORT.COM", false, true},
      {"qsort in the data folder", "qsort", false, true},
      {"only on PATH or shipped", nullptr, true, true},
      {"another program in the data folder", "QSORTX.EXE", false, false},
      {"nowhere", nullptr, false, false},
  };
  for (const Case& c : cases) {
    auto session = std::make_unique<testing::Session>();
    testing::Session& t = *session;
    WriteCatalogue(t.files(), NumberedRecords(2));
    if (c.in_data_folder) t.files().SetBytes(c.in_data_folder, "MZ");
    if (c.elsewhere) t.p.shell.elsewhere = {"QSORT"};
    t.Start([](Platform& p) { ReportProgram(p).Run(); });
    for (const std::string& answer : std::vector<std::string>{"S", "R"}) {
      t.Line(answer);
      t.RunUntilWaiting();
    }
    const std::string asked = kSortedOrderPrompt;
    EXPECT_EQ(c.asked, t.Row(23).substr(0, asked.size()) == asked) << c.label << ": " << t.Row(23);
    EXPECT_EQ(c.asked ? kPrinterSetUp : kPrinterSetUp + ExpectedReportOf(NumberedRecords(2), {1, 2}), t.p.target.bytes)
        << c.label;
  }
}

TEST_F(ReportSession, AnswerNoPrintsUnsorted) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  PutSortProgram();
  Start();
  Answer("S");
  Answer("R");
  Answer("n");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(3), {1, 2, 3}), Printed());
  EXPECT_TRUE(s.p.shell.commands.empty());
}

TEST_F(ReportSession, SortProgramThatCannotStartLeavesNoListAndTheMenuComesBack) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  PutSortProgram();  // present, but the shell cannot start it (no effect staged)
  // A list left behind by an earlier run is never taken for this sort's.
  s.files().SetBytes("SRTDLIST.QP3", SortedList({3, 2, 1}));
  Start();
  Answer("S");
  Answer("R");
  Answer("Y");
  Answer("1");
  EXPECT_EQ((std::vector<std::string>{"QSORT"}), s.p.shell.commands);
  EXPECT_FALSE(s.files().Has("SRTDLIST.QP3"));
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(std::string(25, ' '), s.Text(3, 11, 25));  // the form drawn afresh, no field numbers
  EXPECT_EQ("", Printed());
  // The report program was restarted: its files are open again.
  Answer("S");
  Answer("R");
  Answer("N");
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(3), {1, 2, 3}), Printed());
}

// When no list results, what the sort program said stays on the status
// line for the timed pause; then the report menu comes back.
TEST(SortProgramMessages, NoListShowsWhatTheSortProgramSaid) {
  struct Case {
    const char* label;
    bool staged;  // false: the shell cannot start the program
    ShellResult ran;
    std::string shown;
  };
  const Case cases[] = {
      {"its one line on standard error",
       true,
       {true, 1, {}, "QSORT: KORVANT.DAT: not a regular file (a pipe, a device or a folder)\n"},
       "QSORT: KORVANT.DAT: not a regular file (a pipe, a device or a folder)"},
      {"the first line only, control characters named, letters in code page 437",
       true,
       {true, 1, {}, "QSORT: bad \x1b[2J\tname \xC2\x9B caf\xC3\xA9\nmore\n"},
       "QSORT: bad U+001B[2JU+0009name U+009B caf\x82"},
      {"a part record, and no live record to list",
       true,
       {true, 0, {}, "QSORT: KORVANT.DAT ends in a part record of 3 bytes: it is ignored\n"},
       "QSORT: KORVANT.DAT ends in a part record of 3 bytes: it is ignored"},
      {"silent failure: its exit status", true, {true, 3, {}, {}}, "QSORT ended with exit status 3"},
      {"not started", false, {}, "Bad command or file name"},
      {"a long line is cut to the status line", true, {true, 1, {}, std::string(100, 'e')}, std::string(79, 'e')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto harness = std::make_unique<ReportHarness>();
    ReportHarness& h = *harness;
    WriteCatalogue(h.s.files(), NumberedRecords(3));
    h.PutSortProgram();
    if (c.staged) h.s.p.shell.effect = [&](std::string_view) { return c.ran; };
    h.Start();
    h.Answer("S");
    h.Answer("R");
    h.Answer("Y");
    h.s.console().grace_polls = 100;
    h.Answer("1");
    EXPECT_TRUE(h.StatusIs(c.shown)) << h.Status();
    h.s.console().grace_polls = 2000;
    h.s.RunUntilWaiting();
    EXPECT_TRUE(h.StatusIs(kMenuPrompt + "_")) << h.Status();
    EXPECT_FALSE(h.s.files().Has("SRTDLIST.QP3"));
    EXPECT_EQ("", h.Printed());
  }
}

TEST_F(ReportSession, ANoteOfTheSortProgramIsNotShownWhenItsListResults) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  PutSortProgram();
  s.p.shell.effect = [&](std::string_view) {
    s.files().SetBytes("SRTDLIST.QP3", SortedList({3, 1, 2}));
    return ShellResult{true, 0, {}, "QSORT: KORVANT.DAT ends in a part record of 3 bytes: it is ignored\n"};
  };
  Start();
  Answer("S");
  Answer("R");
  Answer("Y");
  s.console().ClearRecords();
  Answer("1");
  Answer("F");
  for (const std::string& row : s.console().status_history)
    EXPECT_EQ(std::string::npos, row.find("part record")) << row;
  EXPECT_EQ(ExpectedReportOf(NumberedRecords(3), {3, 1, 2}), Printed());
}

// A list from an earlier run that cannot be removed could pass for this
// run's: the sort program is not run and nothing is printed.
TEST_F(ReportSession, AnOldListThatCannotBeRemovedStopsTheSort) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  PutSortProgram();
  s.files().SetBytes("SRTDLIST.QP3", SortedList({3, 2, 1}));
  s.files().FailRemove("SRTDLIST.QP3");
  Start();
  Answer("S");
  Answer("R");
  Answer("Y");
  s.console().grace_polls = 100;
  Answer("1");
  EXPECT_TRUE(StatusIs("SRTDLIST.QP3: Permission denied")) << Status();
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_")) << Status();
  EXPECT_TRUE(s.p.shell.commands.empty()) << "the sort program was not run";
  EXPECT_EQ("", Printed());
}

TEST_F(ReportSession, DisplayOnlyFieldIsRefusedAsSortField) {
  const auto records = NumberedRecords(2);
  WriteCatalogue(s.files(), records);
  // With Other Programs on Disk display-only the records are 158 bytes long.
  std::string data;
  for (const auto& r : records) {
    std::string bytes = RecordBytes(*r);
    data += bytes.substr(0, 86) + bytes.substr(134);
  }
  s.files().SetBytes("KORVANT.DAT", data);
  PutSortProgram();
  Start(TableWithDisplayOnlyField());
  Answer("S");
  Answer("R");
  Answer("Y");
  EXPECT_EQ(std::string(48, ' '), s.Text(7, 26, 48));  // no number for the display-only field
  s.console().grace_polls = 100;
  Answer("7");
  EXPECT_TRUE(StatusIs("> Cannot Sort on Display Only Fields <"));
  s.console().grace_polls = 2000;
  s.RunUntilWaiting();
  EXPECT_TRUE(StatusIs(kSortedOrderPrompt + "_"));
  EXPECT_TRUE(s.p.shell.commands.empty());
  // Declining now prints unsorted: the data file is opened again for it.
  Answer("N");
  EXPECT_EQ(ExpectedReportOf(records, {1, 2}), Printed());
}

TEST_F(ReportSession, FieldWalkPassesOverADisplayOnlyField) {
  WriteCatalogue(s.files(), {});
  s.files().SetBytes("KORVANT.MAP", std::string("\x01\x00\x01\x00\x01\x00", 6) + std::string(50, '\0'));
  s.files().SetBytes("KORVANT.ISI", std::string(30, 'A'));
  Start(TableWithDisplayOnlyField());
  Answer("S");
  Answer("F");
  Answer("");
  for (int field = 1; field <= 6; ++field) Answer("");
  EXPECT_EQ('_', s.At(9, 17).ch);  // on field 8, past field 7
  EXPECT_EQ(' ', s.At(7, 26).ch);
  for (int field = 8; field <= 17; ++field) Answer("");
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
}

}  // namespace
}  // namespace korvant
