// The match display of a Get: next lookups, Change, Delete and its question.
#include <gtest/gtest.h>

#include "entry/entry_test_support.h"

namespace korvant::testing {
namespace {

// The trailing blank matters: the delete test works out the answer's column from this length, 39
// characters putting the cursor at column 40.
const std::string kDeleteQuestion = "Are You Sure you want to DELETE (Y/N)? ";

class Matches : public EntryTest {
 protected:
  // Two records with the key ABC (Types "first" and "second") around one
  // with another key.
  void StartWithTwoABCs() {
    StartAtMainMenu();
    // They become records 1, 2 and 3 in this order. The tests below rely on it: "first" is record
    // 1, XYZ record 2 and "second" record 3.
    AddRecords({{{1, "ABC"}, {2, "first"}}, {{1, "XYZ"}}, {{1, "ABC"}, {2, "second"}}});
  }
  std::string ShownType() const { return TrimRight(Text(3, 42, 18)); }
  std::string MatchLine() const { return TrimRight(Row(24)); }
  bool AtMatchPrompt() const { return StatusStarts(kMatchPrompt); }
};

// ShowGetMatches acts on S, C and D only, so each of these answers must fall through to FindNext
// and show the second match.
TEST_F(Matches, RecordsSharingAKeyComeInTheOrderAdded) {
  StartWithTwoABCs();
  const struct {
    const char* label;
    std::string next;
  } cases[] = {{"Enter", keys::kEnter}, {"another letter", "x"}, {"back-up signal", keys::kBackspace}};
  for (const auto& c : cases) {
    // The case before ended with the closing message, and the check at match 2 expects that it has
    // not been shown yet.
    Forget();
    Get("ABC");
    EXPECT_EQ("first", ShownType()) << c.label;
    EXPECT_EQ("This record is match number 1 ...", MatchLine()) << c.label;
    ASSERT_TRUE(AtMatchPrompt()) << Dump();
    // A letter needs Enter after it to be an answer, while Backspace ends the empty entry by
    // itself.
    if (c.next != keys::kEnter && c.next != keys::kBackspace) Type(c.next);
    if (c.next == keys::kBackspace)
      Key(keys::kBackspace);
    else
      Key(keys::kEnter);
    RunUntilWaiting();
    EXPECT_EQ("second", ShownType()) << c.label;
    EXPECT_EQ("This record is match number 2 ...", MatchLine()) << c.label;
    ASSERT_TRUE(AtMatchPrompt()) << Dump();
    EXPECT_FALSE(StatusShowed(kNoMoreRecords));
    // Going on from the last match finds nothing. Since a match was already shown, the closing
    // words are "No More Records Found" and not "Record Not Found".
    Lines({""});
    EXPECT_TRUE(AtMenu()) << c.label;
    EXPECT_TRUE(StatusShowed(kNoMoreRecords)) << c.label;
    EXPECT_FALSE(StatusShowed(kRecordNotFound)) << c.label;
  }
}

TEST_F(Matches, StopInEitherCaseReturnsToTheMenu) {
  StartWithTwoABCs();
  for (const char* stop : {"s", "S"}) {
    Forget();
    Get("ABC");
    Lines({stop});
    EXPECT_TRUE(AtMenu()) << stop;
    // Stop returns before the closing message is reached, even though a second match was still to
    // come.
    EXPECT_FALSE(StatusShowed(kNoMoreRecords)) << stop;
  }
}

TEST_F(Matches, DeletingTheSecondOfTwoLeavesTheFirst) {
  StartWithTwoABCs();
  const std::string before = DataBytes();
  Get("ABC");
  Lines({"", "d"});
  EXPECT_TRUE(StatusStarts(kDeleteQuestion)) << Dump();
  Lines({"y"});
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_TRUE(StatusShowed("--> Deleted <--"));
  // A delete does not shorten the data file: record 3 is filled with zero bytes where it stands,
  // and the two records before it keep their bytes.
  EXPECT_EQ(before.size(), DataBytes().size());
  EXPECT_EQ(before.substr(0, 2 * kRecordLength), DataBytes().substr(0, 2 * kRecordLength));
  EXPECT_EQ(std::string(kRecordLength, '\0'), Record(3));
  // The highest number stays 3 while the live count drops to 2, so the gap between them shows the
  // deleted record.
  EXPECT_EQ(3, MapHighest());
  EXPECT_EQ(2, MapLive());
  // This is byte 89, the last of the third run of 30 bytes in the index file.
  EXPECT_EQ('D', files.Bytes(kIndexFile)[3 * 30 - 1]);
  EXPECT_EQ("     2 Records", Text(1, 61, 14));

  Forget();
  Get("ABC");
  EXPECT_EQ("first", ShownType());
  Lines({""});
  EXPECT_TRUE(AtMenu());
  EXPECT_TRUE(StatusShowed(kNoMoreRecords));
}

TEST_F(Matches, DeleteQuestionIsAskedAgainAtTheCursorUntilYOrN) {
  StartWithTwoABCs();
  Get("XYZ");
  Lines({"D"});
  // ConfirmDelete writes the question once and then only repeats the entry. With the first answer
  // at column 40, the x stands there, a blank follows at 41, and the next answer begins at 42.
  const int col = static_cast<int>(kDeleteQuestion.size()) + 1;
  EXPECT_EQ(col, console.CursorCol());
  Lines({"x"});
  // Not written again: the new answer waits where the cursor stood.
  EXPECT_TRUE(StatusStarts(kDeleteQuestion + "x "));
  EXPECT_EQ(kFillCell, static_cast<char>(At(23, col + 2).ch));
  EXPECT_EQ(col + 2, console.CursorCol());
  EXPECT_EQ(0, Tones());
  Lines({""});
  // An empty answer moves the cursor on by one column, from 42 to 43, and still deletes nothing.
  EXPECT_EQ(col + 3, console.CursorCol());
  EXPECT_EQ(3, MapLive());
  Lines({"Y"});
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(2, MapLive());
  EXPECT_EQ(std::string(kRecordLength, '\0'), Record(2));
}

TEST_F(Matches, DeclinedDeleteSoundsTheToneAndChangesNothing) {
  StartWithTwoABCs();
  // All three files are kept as they were before the question, so a write to any of them on the
  // declined path would show in the comparisons at the end.
  const std::string data = DataBytes(), index = files.Bytes(kIndexFile), map = files.Bytes(kMapFile);
  for (const char* no : {"n", "N"}) {
    Forget();
    Get("ABC");
    Lines({"d", no});
    ASSERT_TRUE(AtMenu()) << Dump();
    ASSERT_EQ(1, Tones()) << no;
    EXPECT_EQ((ToneRecord{1500, 1}), console.Tones()[0]);
    EXPECT_TRUE(StatusShowed("--> Not Deleted <--")) << no;
    EXPECT_FALSE(StatusShowed("--> Deleted <--")) << no;
  }
  EXPECT_EQ(data, DataBytes());
  EXPECT_EQ(index, files.Bytes(kIndexFile));
  EXPECT_EQ(map, files.Bytes(kMapFile));
}

TEST_F(Matches, ShortPauseLastsHalfASecondUnlessAKeyCutsIt) {
  // The scripted clock moves 0.01 s per empty poll: a key 5 polls after the
  // answer falls inside the pause and is consumed there; one 80 polls after
  // falls after it and is typed into the menu's answer.
  StartWithTwoABCs();
  // The pause of 0.5 s is 50 empty polls. A key after 5 polls comes at 0.05 s and cuts it; one
  // after 80 comes at 0.8 s, when the menu is already reading.
  const struct {
    int after_polls;
    bool consumed;
  } cases[] = {{5, true}, {80, false}};
  for (const auto& c : cases) {
    Get("ABC");
    Line("d");
    Line("n");
    Key("z", c.after_polls);
    RunUntilWaiting();
    ASSERT_TRUE(AtMenu()) << Dump();
    EXPECT_EQ(c.consumed ? kFillCell : 'z', static_cast<char>(At(23, 65).ch)) << c.after_polls;
    if (!c.consumed) {
      Key(keys::kBackspace);  // take the z back
      RunUntilWaiting();
    }
  }
}

TEST_F(Matches, ShortPauseAcrossMidnightStillEnds) {
  StartWithTwoABCs();
  Get("ABC");
  // Half a second from 86399.8 would end at 86400.3, a time of day the clock never shows because
  // it starts again from 0. A pause that waited for that value would not return to the menu.
  clock.time_of_day = 86400.0 - 0.2;  // the pause starts just before midnight
  Lines({"d", "n"});
  ASSERT_TRUE(AtMenu()) << Dump();
  // Guards the test itself: if the clock had not passed midnight, reaching the menu would prove
  // nothing about the wrap.
  EXPECT_LT(clock.time_of_day, 3600.0) << "the time of day wrapped during the test";
}

TEST_F(Matches, ChangeActsOnTheRecordOnDisplay) {
  StartWithTwoABCs();
  Get("ABC");
  // Enter moves on to the second ABC before Change, so acting on the key alone, which finds record
  // 1 first, would change the wrong record.
  Lines({"", "C"});
  EXPECT_EQ(kFormEntryHelp, Status());
  EXPECT_EQ("second", ShownType());
  Lines({"", "changed"});
  for (int i = 0; i < 15; ++i) Key(keys::kEnter);
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "first"}}), Record(1));
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "changed"}}), Record(3));
  // The change rewrites record 3 in place; a count of 4 would mean it had been added as a new one.
  EXPECT_EQ(3, RecordCount());
}

}  // namespace
}  // namespace korvant::testing
