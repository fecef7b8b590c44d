// The key pause: the statistics display on Ctrl-T, and the notice box.
#include <gtest/gtest.h>

#include "entry/entry_test_support.h"
#include "entry/notice_box.h"

namespace korvant::testing {
namespace {

// The test bodies play the user: keys are queued, the program runs until it waits for input, and
// then the screen cells, the cursor and the stored record are read back.
class KeyPause : public EntryTest {
 protected:
  struct Statistic {
    int row, col;
    std::string text;
  };
  // Each text is compared over its own width, so the padding blanks of a right-aligned number are
  // part of the expectation. The colour is taken from the last character, which in such a number
  // is a digit and not padding.
  void ExpectStatistics(const std::vector<Statistic>& expected, int fg) {
    for (const Statistic& s : expected) {
      EXPECT_EQ(s.text, Text(s.row, s.col, static_cast<int>(s.text.size()))) << s.row << "," << s.col << "\n" << Dump();
      EXPECT_EQ(fg, At(s.row, s.col + static_cast<int>(s.text.size()) - 1).fg) << s.row << "," << s.col;
    }
  }
};

TEST_F(KeyPause, CtrlTInTheAmountShowsTheStatisticsAndTheEntryGoesOn) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}, {{1, "three"}}});
  // Deleting "two" leaves two live records and one deleted, the counts expected below.
  Lines({"g", "two", "d", "y"});
  ASSERT_TRUE(AtMenu()) << Dump();

  Lines({"a", "four"});
  // Four Enters pass fields 2 to 5, so the typing lands in field 6, the Amount.
  for (int i = 0; i < 4; ++i) Key(keys::kEnter);
  Type("12");
  Key(keys::kCtrlT);
  RunUntilWaiting();
  // Written in the Amount's colours, over the form, without labels.
  ExpectStatistics({{11, 42, "KORVANT:"}, {12, 17, "     2"}, {12, 40, "     1"}, {13, 17, "17"}, {13, 34, "  206"}},
                   10);

  Key("q");  // the pause's key, consumed
  RunUntilWaiting();
  // The Amount starts at column 68, so after "12" the cursor belongs at 70. KeyPause saved that
  // place before the statistics moved the cursor.
  EXPECT_EQ(5, console.CursorRow());
  EXPECT_EQ(70, console.CursorCol());
  EXPECT_TRUE(console.screen().CursorVisible());
  EXPECT_EQ("12" + std::string(4, kFillCell), Text(5, 68, 6));
  Line("3");
  // Eleven Enters pass fields 7 to 17, and the form is saved after the last.
  for (int i = 0; i < 11; ++i) Key(keys::kEnter);
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  // The new record is number 4: the deleted number 2 is not used again.
  EXPECT_EQ("123.00", StoredField(4, 6));
  // The main screen draws the form again over the statistics.
  EXPECT_EQ(std::string(8, '\xC4'), Text(12, 17, 8));  // the separator row
}

TEST_F(KeyPause, CtrlTAtTheMainMenuWaitsThenTheAnswerGoesOn) {
  StartAtMainMenu();
  Key(keys::kCtrlT);
  RunUntilWaiting();
  ExpectStatistics({{12, 17, "     0"}, {12, 40, "     0"}}, 7);
  EXPECT_TRUE(StatusStarts(kMenuPrompt));
  Key("x");
  RunUntilWaiting();
  EXPECT_EQ(23, console.CursorRow());
  // The menu prompt is 64 characters long, so column 65 is an answer still empty.
  EXPECT_EQ(65, console.CursorCol());
  EXPECT_EQ(kFillCell, static_cast<char>(At(23, 65).ch));  // the x was the pause's
  Lines({"e"});
  EXPECT_TRUE(returned);
}

TEST_F(KeyPause, AfterARestartFromTheReportCtrlTDoesNotWait) {
  StartBackFromReport();
  Line("a");
  Key(keys::kCtrlT);
  // No key is queued for the pause. Had KeyPause waited here, it would have taken the A and left
  // "BC" in the field.
  Line("ABC");  // straight into Program
  RunUntilWaiting();
  ExpectStatistics({{11, 42, "KORVANT:"}, {12, 17, "     0"}}, 14);
  EXPECT_EQ("ABC" + std::string(22, ' '), Text(3, 11, 25));
  EXPECT_EQ(15, At(3, 42).fg);  // at Type
  EXPECT_EQ(42, console.CursorCol());
}

TEST_F(KeyPause, CtrlTAsTheFirstKeyOfAChangeFieldClearsItFirst) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"}, {2, "Utility"}});
  // Get, the key, Change, and a bare Enter that accepts Program, so that Ctrl-T is the first key
  // in Type.
  Lines({"g", "ABC", "c", ""});
  Key(keys::kCtrlT);
  RunUntilWaiting();
  EXPECT_EQ(std::string(18, kFillCell), Text(3, 42, 18));
  EXPECT_EQ("     1", Text(12, 17, 6));
  Key(" ");
  Line("Games");
  // Fields 3 to 17 are accepted unchanged. Comparing the whole record image then also shows that
  // the pause's blank did not reach the Type.
  for (int i = 0; i < 15; ++i) Key(keys::kEnter);
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  EXPECT_EQ(RecordImage({{1, "ABC"}, {2, "Games"}}), Record(1));
}

TEST(NoticeBox, RowsAreThirtyNineColumnsInsideTheFrame) {
  const auto& rows = NoticeBoxRows();
  EXPECT_EQ("\xC9" + std::string(37, '\xCD') + "\xBB", rows[0]);
  EXPECT_EQ("\xC8" + std::string(37, '\xCD') + "\xBC", rows[7]);
  for (int i = 1; i <= 6; ++i) {
    ASSERT_EQ(39u, rows[i].size()) << "row " << i;
    EXPECT_EQ('\xBA', rows[i].front()) << "row " << i;
    EXPECT_EQ('\xBA', rows[i].back()) << "row " << i;
    for (char ch : rows[i].substr(1, 37)) EXPECT_TRUE(ch >= 32 && ch <= 126) << "row " << i;
  }
  // What a newcomer needs: the keys that are not obvious.
  std::string text;
  for (int i = 1; i <= 6; ++i) text += rows[i].substr(1, 37);
  for (const char* word : {"catalogue", "Backspace", "Program", "Ctrl-T", "statistics"})
    EXPECT_NE(std::string::npos, text.find(word)) << word;
}

TEST_F(KeyPause, NoticeBoxOnlyAtAFreshStart) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"}});
  Get("ABC");
  Lines({"s"});
  Lines({"s", "r"});
  Key("s");
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu()) << Dump();
  // ShowNoticeBox beeps each time it draws, so one beep after a Get and a Search means that
  // neither return to the menu drew the box again.
  EXPECT_EQ(1, console.Beeps());
  EXPECT_EQ(std::string(39, ' '), Text(15, 20, 39));
}

}  // namespace
}  // namespace korvant::testing
