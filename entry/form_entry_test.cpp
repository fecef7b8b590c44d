// The form entry: Add and Change, backing up, the Amount, the store.
#include <gtest/gtest.h>

#include "entry/entry_test_support.h"

namespace korvant::testing {
namespace {

const std::string kMarker(6, '\x04');
const std::string kDamagedIndex = "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild";

std::string FillMarks(int n) { return std::string(n, kFillCell); }

class FormEntry : public EntryTest {
 protected:
  // From the main menu to the match prompt of the first record of `key`,
  // then Change.
  void ChangeOf(std::string_view key) {
    Get(key);
    ASSERT_EQ(kMatchPrompt, Text(23, 1, static_cast<int>(kMatchPrompt.size()))) << Dump();
    Lines({"c"});
    ASSERT_EQ(kFormEntryHelp, Status());
  }
  // Enter in `n` fields in a row.
  void Enters(int n) {
    for (int i = 0; i < n; ++i) Key(keys::kEnter);
    RunUntilWaiting();
  }
};

TEST_F(FormEntry, AddWithEnterInEveryFieldButProgramStoresBlanks) {
  StartAtMainMenu();
  Lines({"a"});
  EXPECT_EQ(kFormEntryHelp, Status());
  EXPECT_EQ(FillMarks(25), Text(3, 11, 25));
  Lines({"ABC"});
  EXPECT_EQ("ABC" + std::string(22, ' '), Text(3, 11, 25));
  EXPECT_EQ((Cell{'A', 14, 0}), At(3, 11));
  Enters(5);  // Type to Amount
  EXPECT_EQ("  0.00", Text(5, 68, 6));
  EXPECT_EQ((Cell{'0', 10, 0}), At(5, 70));
  EXPECT_EQ(std::string(18, ' '), Text(3, 42, 18));
  EXPECT_EQ(15, At(3, 42).fg);
  Enters(11);  // Other Programs to Remarks
  ASSERT_TRUE(AtMenu()) << Dump();

  EXPECT_EQ(RecordImage({{1, "ABC"}}), DataBytes());
  EXPECT_EQ(std::string(4, '\0') + "ABC" + std::string(22, ' ') + "A", files.Bytes(kIndexFile));
  EXPECT_EQ(56u, files.Bytes(kMapFile).size());
  EXPECT_EQ(1, MapRoot());
  EXPECT_EQ(1, MapHighest());
  EXPECT_EQ(1, MapLive());
  EXPECT_EQ("     1 Records", Text(1, 61, 14));
  // The main screen clears the form again.
  EXPECT_EQ(std::string(25, ' '), Text(3, 11, 25));
}

TEST_F(FormEntry, EveryFieldIsStoredAtItsPlace) {
  StartAtMainMenu();
  Fields all = {{1, "Lotus 1-2-3"},
                {2, "Spreadsheet"},
                {3, "D17"},
                {4, "Box 3, shelf"},
                {5, "03/04/88"},
                {6, "495"},
                {7, "Install"},
                {8, "X"},
                {9, " "},
                {10, "M"},
                {11, "P"},
                {12, "*"},
                {13, ""},
                {14, ""},
                {15, ""},
                {16, "?"},
                {17, "Bought with the PC; upgrade offered"}};
  AddRecord(all);
  Fields stored = all;
  stored[6] = "495.00";
  EXPECT_EQ(RecordImage(stored), Record(1));
}

TEST_F(FormEntry, BackspaceInProgramLeavesWithNothingWritten) {
  StartAtMainMenu();
  AddRecord({{1, "KEEP"}});
  const std::string data = DataBytes(), index = files.Bytes(kIndexFile), map = files.Bytes(kMapFile);
  const int writes = files.WriteCount();
  Line("a");
  Type("AB");
  Key(keys::kBackspace);
  Key(keys::kBackspace);
  Key(keys::kBackspace);  // on the empty text: the back-up signal
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(writes, files.WriteCount());
  EXPECT_EQ(data, DataBytes());
  EXPECT_EQ(index, files.Bytes(kIndexFile));
  EXPECT_EQ(map, files.Bytes(kMapFile));
  EXPECT_EQ("     1 Records", Text(1, 61, 14));
}

TEST_F(FormEntry, BackingUpFromTypeInAddOffersProgramEmptyAndRefusesItBlank) {
  StartAtMainMenu();
  Lines({"a", "ABC"});
  Type("Util");
  for (int i = 0; i < 5; ++i) Key(keys::kBackspace);  // four characters, then the back-up signal
  RunUntilWaiting();
  // Type shows the record buffer again (blank); Program is a fresh entry.
  EXPECT_EQ(std::string(18, ' '), Text(3, 42, 18));
  EXPECT_EQ(FillMarks(25), Text(3, 11, 25));
  EXPECT_EQ(3, console.CursorRow());
  EXPECT_EQ(11, console.CursorCol());

  Lines({""});  // a blank key: the key-field notice waits for a key
  EXPECT_EQ(kFormEntryHelp, Status());
  EXPECT_EQ(0, Tones());
  Key("z");  // consumed by the notice
  RunUntilWaiting();
  EXPECT_EQ(FillMarks(25), Text(3, 11, 25));
  Lines({"XYZ"});
  Enters(16);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({{1, "XYZ"}}), DataBytes());
}

TEST_F(FormEntry, KeptValueIsShownAgainWhenAFieldIsBackedIntoInAdd) {
  StartAtMainMenu();
  Lines({"a", "ABC", "Games"});
  Key(keys::kBackspace);  // first key in Disk #: back to Type
  RunUntilWaiting();
  EXPECT_EQ(FillMarks(18), Text(3, 42, 18));  // the view is blank: a fresh entry
  Lines({""});                                // Enter keeps what was typed before, and shows it again
  EXPECT_EQ("Games" + std::string(13, ' '), Text(3, 42, 18));
  Enters(15);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "Games"}}), DataBytes());
}

TEST_F(FormEntry, AmountIsCheckedNormalisedAndShown) {
  const struct {
    const char* typed;
    std::string stored;
    std::string shown;
  } cases[] = {
      {"12.5", " 12.50", " 12.50"},   {"1234", kMarker, kMarker}, {"0.5", "   .50", "  0.50"},
      {"-5", " -5.00", " -5.00"},     {" 7", "  7.00", "  7.00"}, {"1/2", "  1.00", "  1.00"},
      {"999.99", "999.99", "999.99"}, {".", "  0.00", "  0.00"},  {"", "      ", "  0.00"},
  };
  StartAtMainMenu();
  for (const auto& c : cases) {
    Lines({"a", "K"});
    Enters(4);
    Lines({c.typed});
    EXPECT_EQ(c.shown, Text(5, 68, 6)) << c.typed;
    EXPECT_EQ(0, Tones()) << c.typed;
    Enters(11);
    ASSERT_TRUE(AtMenu()) << c.typed << "\n" << Dump();
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].stored, StoredField(static_cast<int>(i) + 1, 6)) << cases[i].typed;
}

TEST_F(FormEntry, RefusedAmountSoundsTheToneAndIsOfferedAgain) {
  StartAtMainMenu();
  Lines({"a", "K"});
  Enters(4);
  for (const char* refused : {"1-2", "+5", "1e5", "1,5", "1.2.3", "--1"}) {
    Forget();
    Lines({refused});
    EXPECT_EQ(1, Tones()) << refused;
    EXPECT_EQ(FillMarks(6), Text(5, 68, 6)) << refused;
    EXPECT_EQ(5, console.CursorRow()) << refused;
    EXPECT_EQ(68, console.CursorCol()) << refused;
    EXPECT_EQ(kFormEntryHelp, Status()) << refused;
  }
  Lines({"3"});
  Enters(11);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ("  3.00", StoredField(1, 6));
}

TEST_F(FormEntry, ChangeWithTheSameProgramRewritesInPlace) {
  StartAtMainMenu();
  AddRecords({{{1, "ABC"}, {2, "Utility"}, {6, "12.5"}}, {{1, "DEF"}}});
  const std::string index = files.Bytes(kIndexFile);
  ChangeOf("ABC");
  // The form starts from the record: Enter keeps each stored value.
  Enters(1);
  Lines({"Games"});
  Enters(15);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "Games"}, {6, " 12.50"}}), Record(1));
  EXPECT_EQ(2, RecordCount());
  EXPECT_EQ(index, files.Bytes(kIndexFile));
  EXPECT_EQ(2, MapHighest());
  EXPECT_EQ(2, MapLive());
}

TEST_F(FormEntry, ChangeWithANewProgramMovesTheRecordAndLeavesADeletedOne) {
  StartAtMainMenu();
  AddRecords({{{1, "ABC"}, {2, "Utility"}, {6, "12.5"}}, {{1, "DEF"}}});
  ChangeOf("ABC");
  Lines({"XYZ"});
  Enters(16);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(std::string(kRecordLength, '\0'), Record(1));
  EXPECT_EQ(RecordImage({{1, "DEF"}}), Record(2));
  EXPECT_EQ(RecordImage({{1, "XYZ"}, {2, "Utility"}, {6, " 12.50"}}), Record(3));
  EXPECT_EQ(3, MapHighest());
  EXPECT_EQ(2, MapLive());
  EXPECT_EQ("     2 Records", Text(1, 61, 14));
  EXPECT_EQ('D', files.Bytes(kIndexFile)[29]);  // node 1 removed
  // The old key is gone, the new one found.
  Get("ABC");
  EXPECT_TRUE(AtMenu());
  EXPECT_TRUE(StatusShowed(kRecordNotFound));
  Get("XYZ");
  EXPECT_EQ("Utility", Text(3, 42, 7));
}

TEST_F(FormEntry, BackingUpInChangeRestoresTheStoredValue) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"}, {2, "Utility"}});
  ChangeOf("ABC");
  Lines({"NEW"});
  Key(keys::kBackspace);  // first key in Type
  RunUntilWaiting();
  // Type redrawn from the record buffer; Program offered with its stored value.
  EXPECT_EQ("Utility" + std::string(11, ' '), Text(3, 42, 18));
  EXPECT_EQ("ABC" + std::string(22, ' '), Text(3, 11, 25));
  EXPECT_EQ(11, console.CursorCol());
  Enters(17);  // Enter restores ABC: the key is unchanged
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(1, RecordCount());
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "Utility"}}), Record(1));
  EXPECT_EQ(1, MapHighest());
}

TEST_F(FormEntry, BackingOutOfProgramInChangeLeavesTheRecordUnchanged) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"}, {2, "Utility"}});
  const std::string data = DataBytes();
  ChangeOf("ABC");
  Lines({"NEW", "Other"});
  Key(keys::kBackspace);  // Disk #: back to Type
  Key(keys::kBackspace);  // Type: back to Program
  Key(keys::kBackspace);  // Program: out of the form
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(data, DataBytes());
}

TEST_F(FormEntry, ChangeOfAnOverflowingAmount) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"}, {6, "1234"}});
  ChangeOf("ABC");
  Enters(5);
  EXPECT_EQ(kMarker, Text(5, 68, 6));  // offered with the marker
  Forget();
  Lines({""});  // Enter at once: the check refuses the marker
  EXPECT_EQ(1, Tones());
  EXPECT_EQ(kMarker, Text(5, 68, 6));
  Key(keys::kEsc);  // clears the field; Enter then keeps the marker
  Lines({""});
  EXPECT_EQ(1, Tones());
  EXPECT_EQ(kMarker, Text(5, 68, 6));
  Enters(11);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(kMarker, StoredField(1, 6));

  ChangeOf("ABC");
  Enters(5);
  Lines({"5"});  // a number replaces it
  EXPECT_EQ("  5.00", Text(5, 68, 6));
  Enters(11);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ("  5.00", StoredField(1, 6));
}

// A stored negative Amount starts with a blank: Enter keeps it, in a Change
// and after a backup into the field, without the tone.
TEST_F(FormEntry, StoredNegativeAmountIsKeptWithEnter) {
  StartAtMainMenu();
  int n = 0;
  for (const auto& [typed, stored] : {std::pair<std::string, std::string>{"-5", " -5.00"}, {"-.5", "  -.50"}}) {
    SCOPED_TRACE(typed);
    const std::string key = "K" + std::to_string(++n);
    AddRecord({{1, key}, {6, typed}});
    ASSERT_EQ(stored, StoredField(n, 6));
    Forget();
    ChangeOf(key);
    Enters(5);
    Lines({""});  // Enter on the Amount keeps it
    EXPECT_EQ(0, Tones());
    EXPECT_EQ(kFormEntryHelp, Status());
    Key(keys::kBackspace);  // back up from the next field into the Amount
    RunUntilWaiting();
    EXPECT_EQ(stored, Text(5, 68, 6));
    Lines({""});
    EXPECT_EQ(0, Tones());
    Enters(11);
    ASSERT_TRUE(AtMenu()) << Dump();
    EXPECT_EQ(stored, StoredField(n, 6));
  }
}

// Record numbers 1 to 32767 all given out: `live` of them live (node n's
// key "K" and its record), the rest deleted; the program at its main menu.
struct FullCatalogue : EntryDriver {
  explicit FullCatalogue(int live) {
    std::string index, data;
    index.reserve(32767u * 30);
    data.reserve(static_cast<size_t>(live) * 206);
    const std::string key = "K" + std::string(24, ' ');
    for (int n = 1; n <= 32767; ++n) {
      const int right = n < live ? n + 1 : 0;  // a chain of equal keys, each right of the last
      index += std::string{'\0', '\0', static_cast<char>(right & 0xff), static_cast<char>(right >> 8)} +
               (n <= live ? key + "A" : "OLD" + std::string(22, ' ') + "D");
      if (n <= live) data += RecordImage({{1, "K"}});
    }
    files.SetBytes(kIndexFile, index);
    files.SetBytes(kMapFile, std::string{'\x01', '\0', '\xff', '\x7f', static_cast<char>(live & 0xff),
                                         static_cast<char>(live >> 8)} +
                                 std::string(50, '\0'));
    files.SetBytes(kDataFile, data);
  }
};

// No number free: an Add is refused before its form, saying what is true
// (with none deleted, compacting would free nothing); a key ends it.
TEST(FullCatalogueAdd, IsRefusedBeforeTheFormWithWhatIsTrue) {
  const struct {
    int live;
    std::string said;
  } cases[] = {
      {32767, "Catalogue full: 32,767 records, the most the files can hold"},
      {1, "Catalogue full: korvant rebuild --compact frees 32,766 record numbers"},
      {32766, "Catalogue full: korvant rebuild --compact frees 1 record number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.live);
    FullCatalogue d(c.live);
    d.StartPastOpenWarnings();
    const Cell past_the_status_line = d.At(23, 76);
    d.Forget();
    d.Lines({"a"});
    EXPECT_EQ(c.said, d.Status()) << d.Dump();
    EXPECT_EQ(past_the_status_line, d.At(23, 76)) << "nothing painted past the 75-column status line";
    EXPECT_FALSE(d.StatusShowed(kFormEntryHelp)) << "no form was offered";
    EXPECT_EQ(kProblemKeyHint, d.Text(25, 1, static_cast<int>(kProblemKeyHint.size())));
    d.Key(" ");
    d.RunUntilWaiting();
    ASSERT_TRUE(d.AtMenu()) << d.Dump();
  }
}

// A change of key needs a new number: refused as the Program field is left
// with a new key, before the other sixteen fields are typed for nothing.
// After a key the Program field is offered again with the stored key; the
// check runs each time it is left with a changed key, and the stored key
// goes on to a change in place.
TEST(FullCatalogueChange, ANewKeyIsRefusedRightAfterTheProgramField) {
  FullCatalogue d(1);
  d.StartPastOpenWarnings();
  const std::string full = "Catalogue full: korvant rebuild --compact frees 32,766 record numbers";
  const std::string hint_row = d.Row(25);
  d.Lines({"g", "K", "c"});
  ASSERT_EQ(kFormEntryHelp, d.Status()) << d.Dump();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    d.Lines({"XYZ"});
    EXPECT_EQ(full, d.Status()) << d.Dump();
    EXPECT_EQ(kProblemKeyHint, d.Text(25, 1, static_cast<int>(kProblemKeyHint.size())));
    d.Key(" ");
    d.RunUntilWaiting();
    EXPECT_EQ(kFormEntryHelp, d.Status()) << d.Dump();
    EXPECT_EQ(hint_row, d.Row(25)) << "the key hint is gone";
    EXPECT_EQ("K" + std::string(24, ' '), d.Text(3, 11, 25)) << "the stored key is offered again";
    EXPECT_EQ(3, d.console.CursorRow());
    EXPECT_EQ(11, d.console.CursorCol());
  }
  d.Lines({"", "Game"});  // the stored key kept; the Type typed
  for (int i = 0; i < 15; ++i) d.Key(keys::kEnter);
  d.RunUntilWaiting();
  ASSERT_TRUE(d.AtMenu()) << d.Dump();
  EXPECT_EQ(d.RecordImage({{1, "K"}, {2, "Game"}}), d.Record(1));
}

TEST_F(FormEntry, BlankProgramAfterARestartFromTheReportDoesNotWait) {
  StartBackFromReport();
  Lines({"a", ""});
  // No key is waited for: the next keys go straight into Program.
  Lines({"ABC"});
  Enters(16);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ("ABC", StoredField(1, 1).substr(0, 3));
}

TEST_F(FormEntry, ProgramOfTypedBlanksIsAKey) {
  StartAtMainMenu();
  Lines({"a", "  "});
  Enters(16);
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({}), DataBytes());
  EXPECT_EQ(1, MapLive());
}

}  // namespace
}  // namespace korvant::testing

namespace korvant::testing {
namespace {

// An index whose root links to a node past the end of the file.
class DamagedIndex : public EntryTest {
 protected:
  void SetUp() override {
    std::string node = std::string("\0\0\x07\0", 4) + "ABC" + std::string(22, ' ') + "A";
    files.SetBytes(kIndexFile, node);
    std::string map = std::string("\x01\0\x01\0\x01\0", 6) + std::string(50, '\0');
    files.SetBytes(kMapFile, map);
    files.SetBytes(kDataFile, RecordImage({{1, "ABC"}}));
    StartPastOpenWarnings();
  }
};

TEST_F(DamagedIndex, AddShowsTheProblemUntilAKeyAndChangesNothing) {
  const std::string data = DataBytes(), index = files.Bytes(kIndexFile);
  Forget();
  Line("a");
  Line("NEW");
  for (int i = 0; i < 16; ++i) Key(keys::kEnter);
  RunUntilWaiting();
  EXPECT_FALSE(AtMenu());
  EXPECT_TRUE(StatusStarts(kDamagedIndex)) << Dump();
  EXPECT_EQ(kProblemKeyHint, Text(25, 1, static_cast<int>(kProblemKeyHint.size())));
  Key(" ");
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(data, DataBytes());
  EXPECT_EQ(index, files.Bytes(kIndexFile));
}

TEST_F(EntryTest, NextLookupsRoundACircleOfLinksStopWithTheProblem) {
  // Node 1 ABC, its right link to node 2 ABC, whose right link leads back.
  const std::string abc = "ABC" + std::string(22, ' ');
  files.SetBytes(kIndexFile, std::string("\0\0\x02\0", 4) + abc + "A" + std::string("\0\0\x01\0", 4) + abc + "A");
  files.SetBytes(kMapFile, std::string("\x01\0\x02\0\x02\0", 6) + std::string(50, '\0'));
  files.SetBytes(kDataFile, RecordImage({{1, "ABC"}, {2, "one"}}) + RecordImage({{1, "ABC"}, {2, "two"}}));
  StartPastOpenWarnings();
  Get("ABC");
  ASSERT_TRUE(StatusStarts(kMatchPrompt)) << Dump();
  Line("");  // match 2
  RunUntilWaiting();
  ASSERT_TRUE(StatusStarts(kMatchPrompt)) << Dump();
  EXPECT_EQ("two", TrimRight(Text(3, 42, 18)));
  Line("");  // back to node 1: seen already
  RunUntilWaiting();
  EXPECT_TRUE(StatusStarts(kDamagedIndex)) << Dump();
  Key(" ");
  RunUntilWaiting();
  EXPECT_TRUE(AtMenu()) << Dump();
}

TEST_F(DamagedIndex, GetThatMeetsTheBadLinkShowsTheProblem) {
  Get("ZZZ");  // walks right from the root, into the bad link
  EXPECT_FALSE(AtMenu());
  EXPECT_TRUE(StatusStarts(kDamagedIndex)) << Dump();
  Key(" ");
  RunUntilWaiting();
  EXPECT_TRUE(AtMenu()) << Dump();
  EXPECT_FALSE(StatusShowed(kRecordNotFound));
}

TEST_F(EntryTest, GetOfARecordMissingFromTheDataFileSaysSoAndCanDeleteIt) {
  // Index and map for one live key; the data file holds no record for it.
  files.SetBytes(kIndexFile, std::string("\0\0\0\0", 4) + "ABC" + std::string(22, ' ') + "A");
  files.SetBytes(kMapFile, std::string("\x01\0\x01\0\x01\0", 6) + std::string(50, '\0'));
  StartPastOpenWarnings();
  Get("ABC");
  EXPECT_TRUE(StatusStarts("Record 1 is missing from KORVANT.DAT; only its index entry is left")) << Dump();
  Key(" ");
  RunUntilWaiting();
  EXPECT_TRUE(StatusStarts(kMatchPrompt)) << Dump();
  Lines({"d", "y"});
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(0, MapLive());
  EXPECT_EQ('D', files.Bytes(kIndexFile)[29]);
}

}  // namespace
}  // namespace korvant::testing
