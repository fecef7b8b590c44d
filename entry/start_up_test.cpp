// Start-up, the main screen and the main menu.
#include <gtest/gtest.h>

#include "entry/entry_test_support.h"

namespace korvant::testing {
namespace {

const std::string kPrinterPrompt = "If printer is on line, adjust paper & press any key to continue.......... ";

using StartUp = EntryTest;

std::string Pad(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(StartUp, FreshStartShowsTextWaitsForEnterThenFormNoticeBoxAndOneKey) {
  Start();
  // The start-up text went to the plain terminal through the shell, and the
  // program waits for the line ended by Enter; nothing is drawn yet.
  EXPECT_EQ(std::vector<std::string>{"TYPE USR.SCR"}, shell.commands);
  EXPECT_EQ(kUsrScr, console.transcript);
  EXPECT_EQ(0, console.FunctionKeysOffCalls());
  EXPECT_EQ(std::string(80, ' '), Row(1));

  Line("ignored");
  RunUntilWaiting();
  EXPECT_EQ(1, console.FunctionKeysOffCalls());
  EXPECT_EQ(" Date: 12/22/26         KORVANT", Text(1, 1, 31));
  EXPECT_EQ("\xC9" + std::string(73, '\xCD') + "\xBB", Text(2, 1, 75));
  // The notice box (code page 437 frame), with its beep, and no menu yet.
  const std::string notice[] = {
      "\xC9" + std::string(37, '\xCD') + "\xBB",       "\xBA KORVANT keeps a catalogue of your   \xBA",
      "\xBA programs, one record for each.      \xBA", "\xBA Enter accepts a field. Backspace    \xBA",
      "\xBA backs up a field; in the Program    \xBA", "\xBA field it leaves the form unsaved.   \xBA",
      "\xBA Ctrl-T shows the file statistics.   \xBA", "\xC8" + std::string(37, '\xCD') + "\xBC",
  };
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(notice[i], Text(15 + i, 20, 39)) << "row " << 15 + i;
    EXPECT_EQ((Cell{static_cast<uint8_t>(notice[i][0]), 14, 12}), At(15 + i, 20)) << "row " << 15 + i;
  }
  EXPECT_EQ("     Strike any key to continue....    ", Text(23, 20, 39));
  EXPECT_EQ(1, At(23, 20).bg);
  EXPECT_EQ(1, console.Beeps());
  EXPECT_FALSE(AtMenu());

  Key("m");  // not taken as a menu answer
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(0, Tones());
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(std::string(39, ' '), Text(row, 20, 39)) << "row " << row;
    EXPECT_EQ(1, At(row, 20).bg) << "row " << row;
  }
  // An empty catalogue: the count in "##,###" and " Records".
  EXPECT_EQ("     0 Records", Text(1, 61, 14));
  EXPECT_EQ((Cell{'0', 14, 1}), At(1, 66));
  // The answer is read in place after the prompt, one cell wide.
  EXPECT_EQ(kFillCell, static_cast<char>(At(23, 65).ch));
  EXPECT_EQ(23, console.CursorRow());
  EXPECT_EQ(65, console.CursorCol());
  EXPECT_EQ(7, At(23, 1).fg);
  EXPECT_EQ(0, At(23, 1).bg);
  EXPECT_TRUE(files.Has(kDataFile));
}

TEST_F(StartUp, MissingStartUpTextEndsAfterItsMessageAndEnter) {
  ASSERT_TRUE(files.Remove("USR.SCR").ok());
  Start();
  EXPECT_EQ(1, console.Beeps());
  EXPECT_TRUE(shell.commands.empty());
  const std::string missing = "THE FILE USR.SCR IS MISSING, PRESS ENTER ";
  EXPECT_EQ(missing, Text(12, 20, static_cast<int>(missing.size())));
  EXPECT_EQ(std::string(19, ' '), Text(12, 1, 19));

  Type("ok");  // echoed, then ignored
  RunUntilWaiting();
  EXPECT_EQ("ok", Text(12, 61, 2));
  EXPECT_FALSE(returned);
  Key(keys::kEnter);
  RunUntilWaiting();
  ASSERT_TRUE(returned);
  EXPECT_EQ(EntryExit::kEnd, outcome.exit);
  EXPECT_TRUE(outcome.failure.ok());
  EXPECT_EQ(std::string(80, ' '), Row(12));
  EXPECT_EQ((Cell{' ', 7, 0}), At(12, 20));
  EXPECT_EQ(0, console.screen().Border());
  EXPECT_FALSE(files.Has(kDataFile));
  EXPECT_FALSE(files.Has(kIndexFile));
}

// A start-up text that is there but cannot be opened (a pipe, a device, no
// permission) is no missing file: the program ends saying why, at once.
TEST_F(StartUp, AStartUpTextThatCannotBeOpenedEndsWithTheReason) {
  ASSERT_TRUE(files.Remove("USR.SCR").ok());
  ASSERT_TRUE(files.MakeFolder("USR.SCR"));
  Start();
  RunUntilWaiting();
  ASSERT_TRUE(returned);
  EXPECT_EQ(EntryExit::kEnd, outcome.exit);
  EXPECT_EQ("USR.SCR: not a regular file (a pipe, a device or a folder)", outcome.failure.ForStderr());
  EXPECT_EQ(0, console.Beeps());
  EXPECT_EQ(std::string(80, ' '), Row(12));  // no "IS MISSING" text
  EXPECT_TRUE(shell.commands.empty());
  EXPECT_FALSE(files.Has(kDataFile));
}

TEST_F(StartUp, BackFromReportShowsNoTextNoBoxAndDoesNotWait) {
  StartWithHandOver();
  Line("");
  Key(" ");
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(1, console.Beeps());
  AddRecords({{{1, "ABC"}}, {{1, "DEF"}}});
  EXPECT_EQ(1, console.Beeps());
  Line("p");
  RunUntilWaiting();
  EXPECT_EQ(kPrinterPrompt, Text(23, 1, 74));
  Key("q");  // the printer prompt's key
  RunUntilWaiting();
  // The report program would run here; the data-entry program is back with
  // the count read afresh, and no text, box, beep or key wait.
  ASSERT_EQ(1u, outcomes.size());  // the second run is still going
  EXPECT_EQ(EntryExit::kPrint, outcomes[0].exit);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(1u, shell.commands.size());
  EXPECT_EQ(1, console.Beeps());
  EXPECT_EQ("     2 Records", Text(1, 61, 14));
  EXPECT_EQ(std::string(39, ' '), Text(15, 20, 39));
  EXPECT_EQ(2, console.FunctionKeysOffCalls());
}

TEST_F(StartUp, BackFromReportOnItsOwnGoesStraightToTheMenu) {
  StartBackFromReport();
  EXPECT_TRUE(shell.commands.empty());
  EXPECT_EQ("", console.transcript);
  EXPECT_EQ(0, console.Beeps());
}

TEST_F(StartUp, CatalogueInUseEndsWithItsMessage) {
  files.LockByOtherProcess(kDataFile);
  Start();
  Line("");
  RunUntilWaiting();
  ASSERT_TRUE(returned);
  EXPECT_EQ(EntryExit::kEnd, outcome.exit);
  EXPECT_EQ(Status::Kind::kInUse, outcome.failure.kind());
  EXPECT_FALSE(files.Has(kIndexFile));
  EXPECT_FALSE(files.Has(kMapFile));
}

TEST_F(StartUp, RepairsAtOpenShowOnAScreenOfTheirOwnBeforeTheForm) {
  // An index node with no map file: the files disagree.
  std::string node = std::string(4, '\0') + "ABC" + std::string(22, ' ') + "A";
  files.SetBytes(kIndexFile, node);
  files.SetBytes(kDataFile, RecordImage({{1, "ABC"}}));
  Start();
  Line("");
  RunUntilWaiting();
  // After the start-up text: one line each from row 1, the hint on row 25,
  // in the start-up colours, and no form yet.
  EXPECT_EQ(Pad("KORVANT.MAP is missing or empty while KORVANT.ISI holds 1 node"), Row(1)) << Dump();
  EXPECT_EQ(Pad("The index was rebuilt from the 1 record of KORVANT.DAT"), Row(2));
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(std::string(80, ' '), Row(row)) << "row " << row;
  EXPECT_EQ(Pad("Strike any key to continue....").substr(0, 79), Row(25).substr(0, 79));
  EXPECT_EQ((Cell{'K', 15, 1}), At(1, 1));
  EXPECT_EQ((Cell{'S', 15, 1}), At(25, 1));
  EXPECT_EQ(1, At(12, 40).bg);
  EXPECT_EQ(0, console.Beeps()) << "the notice box has not come yet";

  Key("x");  // one key, of any kind, and the form follows
  RunUntilWaiting();
  EXPECT_EQ(" Date: 12/22/26         KORVANT", Text(1, 1, 31)) << Dump();
  EXPECT_EQ("     Strike any key to continue....    ", Text(23, 20, 39));
  EXPECT_FALSE(AtMenu());
  Key(" ");  // the notice box
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ("     1 Records", Text(1, 61, 14));
}

TEST_F(StartUp, ASoundCatalogueOpensWithoutTheRepairScreen) {
  files.SetBytes(kIndexFile, std::string(4, '\0') + "ABC" + std::string(22, ' ') + "A");
  files.SetBytes(kMapFile, std::string("\x01\0\x01\0\x01\0", 6) + std::string(50, '\0'));
  files.SetBytes(kDataFile, RecordImage({{1, "ABC"}}));
  Start();
  Line("");
  RunUntilWaiting();
  EXPECT_EQ(" Date: 12/22/26         KORVANT", Text(1, 1, 31)) << Dump();
  Key(" ");
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
}

using MainMenu = EntryTest;

TEST_F(MainMenu, RefusedAnswersSoundTheToneAndAskAgain) {
  StartAtMainMenu();
  const struct {
    const char* label;
    std::vector<std::string> keys;
  } cases[] = {
      {"x", {"x", keys::kEnter}},
      {"Enter alone", {keys::kEnter}},
      {"Backspace on the empty answer", {keys::kBackspace}},
      {"digit", {"1", keys::kEnter}},
      {"arrow then Enter", {keys::Scan(keys::kUp), keys::kEnter}},
  };
  for (const auto& c : cases) {
    Forget();
    for (const std::string& k : c.keys) Key(k);
    RunUntilWaiting();
    EXPECT_EQ(1, Tones()) << c.label;
    if (Tones() == 1) {
      EXPECT_EQ((ToneRecord{1500, 1}), console.Tones()[0]) << c.label;
    }
    EXPECT_TRUE(AtMenu()) << c.label << "\n" << Dump();
    EXPECT_EQ(kFillCell + std::string(10, ' '), Text(23, 65, 11)) << c.label;
  }
}

TEST_F(MainMenu, EndInEitherCaseLeavesAtOnce) {
  for (const char* answer : {"e", "E"}) {
    SCOPED_TRACE(answer);
    EntryDriver t;  // a session of its own
    t.StartAtMainMenu();
    t.Lines({answer});
    ASSERT_TRUE(t.returned);
    EXPECT_EQ(EntryExit::kEnd, t.outcome.exit);
    EXPECT_TRUE(t.outcome.failure.ok());
    EXPECT_EQ((Cell{' ', 7, 0}), t.At(23, 1));
    EXPECT_EQ(std::string(80, ' '), t.Row(1));
    EXPECT_EQ(0, t.console.screen().Border());
  }
}

TEST_F(MainMenu, PrintWritesThePrinterPromptAndHandsOverAfterAnyKey) {
  StartAtMainMenu();
  Lines({"P"});
  EXPECT_EQ(kPrinterPrompt + std::string(6, ' '), Text(23, 1, 80));
  EXPECT_FALSE(returned);
  Key(keys::Scan(keys::kF1));
  RunUntilWaiting();
  ASSERT_TRUE(returned);
  EXPECT_EQ(EntryExit::kPrint, outcome.exit);
}

TEST_F(MainMenu, EachChoiceInEitherCaseLeadsToItsOperation) {
  // Print hands over; the top-level loop brings the program back at once.
  StartWithHandOver();
  Line("");
  Key(" ");
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  const std::string program_marks(25, kFillCell);
  const struct {
    const char* answer;
    std::string status;             // what row 23 begins with once the choice is taken
    bool program_field;             // the Program field waits for an entry
    std::vector<std::string> back;  // keys that lead back to the menu
  } cases[] = {
      {"a", kFormEntryHelp, true, {keys::kBackspace}},
      {"A", kFormEntryHelp, true, {keys::kBackspace}},
      {"g", kMenuPrompt + "g", true, {keys::kEnter}},
      {"G", kMenuPrompt + "G", true, {keys::kEnter}},
      {"s", kSearchQuestion, false, {"r", keys::kEnter}},
      {"S", kSearchQuestion, false, {"r", keys::kEnter}},
      {"p", kPrinterPrompt, false, {"q"}},
      {"P", kPrinterPrompt, false, {"q"}},
  };
  size_t hand_overs = 0;
  for (const auto& c : cases) {
    Forget();
    Lines({c.answer});
    EXPECT_TRUE(StatusStarts(c.status)) << c.answer << "\n" << Dump();
    if (c.program_field) {
      EXPECT_EQ(program_marks, Text(3, 11, 25)) << c.answer;
      EXPECT_EQ(3, console.CursorRow()) << c.answer;
      EXPECT_EQ(11, console.CursorCol()) << c.answer;
    }
    EXPECT_EQ(0, Tones()) << c.answer;
    for (const std::string& k : c.back) Key(k);
    RunUntilWaiting();
    ASSERT_TRUE(AtMenu()) << c.answer << "\n" << Dump();
    if (c.status == kPrinterPrompt) ++hand_overs;
    EXPECT_EQ(hand_overs, outcomes.size()) << c.answer;
  }
  EXPECT_EQ("", files.Bytes(kIndexFile));
}

TEST_F(MainMenu, AnswersOtherThanTheChoicesNeverReachAnOperation) {
  StartAtMainMenu();
  Lines({"c", "d"});
  EXPECT_EQ(2, Tones());
  EXPECT_TRUE(AtMenu());
  EXPECT_EQ("", files.Bytes(kIndexFile));
}

}  // namespace
}  // namespace korvant::testing
