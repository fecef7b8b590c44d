// Get by key and the three searches.
#include <gtest/gtest.h>

#include "entry/entry_test_support.h"

namespace korvant::testing {
namespace {

// ScanResults compares just as many cells of row 23 as this text has, so a change to the program's
// scan prompt has to be made here as well.
const std::string kScanPrompt = "<S> to stop search or any other key for more...";

// FieldSearch and ScanResults work as a pair: the first leaves the program at the first match, or
// back at the menu when there is none, and the second goes on from there.
class Finding : public EntryTest {
 protected:
  // With a scan waiting at its first match (or already closed): the Program
  // of every match shown, in order, each checked for its match number;
  // any key but S goes on. Leaves the program at the main menu.
  std::vector<std::string> ScanResults() {
    std::vector<std::string> programs;
    // With no match the menu is already up and the result is empty. The limit of 100 ends the loop
    // if a scan keeps showing matches without end.
    while (!AtMenu() && programs.size() < 100) {
      // On some other screen a further key would answer the wrong question, so the walk stops here
      // and the program is not at the menu afterwards.
      if (Text(23, 1, static_cast<int>(kScanPrompt.size())) != kScanPrompt) {
        ADD_FAILURE() << "not at a match\n" << Dump();
        break;
      }
      // Program is read before the key is sent, because the key replaces the display. Its 25 cells
      // are trimmed so that "one" compares equal.
      programs.push_back(TrimRight(Text(3, 11, 25)));
      // The list has just grown, so its size is the number expected on row 24: 1 for the first
      // match.
      EXPECT_EQ("This record is match number " + std::to_string(programs.size()) + " ...", TrimRight(Row(24)));
      Key(" ");
      RunUntilWaiting();
    }
    return programs;
  }
  // From the main menu: a field search in `field` for `text` (comparison
  // answer when given), stepping over the fields before it.
  void FieldSearch(int field, std::string_view text, std::string_view comparison = {}) {
    Line("s");
    Line("f");
    // AskFieldSearch throws this answer away but does wait for it; without this line the first
    // Enter of the walk would be used up here.
    Line("");  // "Press Enter to select the field to search in."
    // One Enter passes one field, so field 6 takes five of them and field 1 none.
    for (int f = 1; f < field; ++f) Line("");
    Line(text);
    // With no comparison given, a search in a numeric field is left waiting at the comparison
    // question.
    if (!comparison.empty()) Line(comparison);
    RunUntilWaiting();
  }
  // Needs a record with this key, since "d" and "y" answer the match display. A failed ASSERT
  // leaves just this helper; the calling test goes on.
  void DeleteByGet(std::string_view key) {
    Get(key);
    Lines({"d", "y"});
    ASSERT_TRUE(AtMenu()) << Dump();
  }
};

TEST_F(Finding, GetOfAMissingKeyEndsWithRecordNotFound) {
  StartAtMainMenu();
  Get("ABC");  // an empty index
  EXPECT_TRUE(AtMenu());
  EXPECT_TRUE(StatusShowed(kRecordNotFound));
  AddRecords({{{1, "ABC"}}, {{1, "abc"}}});
  // "ABC" and "abc" are both on file, so "Abc" and " abc" are found only if the lookup ignores
  // case or drops leading blanks.
  const struct {
    const char* label;
    std::string key;
  } cases[] = {
      {"no such key", "XYZ"},
      {"case differs", "Abc"},
      {"leading blank", " abc"},
      {"back-up signal", keys::kBackspace},
  };
  for (const auto& c : cases) {
    // Messages of the case before must not count, or the checks below could pass or fail on old
    // ones.
    Forget();
    Get(c.key);
    EXPECT_TRUE(AtMenu()) << c.label << "\n" << Dump();
    EXPECT_TRUE(StatusShowed(kRecordNotFound)) << c.label;
    EXPECT_FALSE(StatusShowed(kNoMoreRecords)) << c.label;
  }
}

TEST_F(Finding, EmptyGetKeyReturnsWithoutAMessage) {
  StartAtMainMenu();
  Lines({"g"});
  EXPECT_EQ(std::string(25, kFillCell), Text(3, 11, 25));
  Forget();
  // GetRecord returns on an empty text before the index is asked, so Closing is not reached.
  Lines({""});
  EXPECT_TRUE(AtMenu());
  EXPECT_FALSE(StatusShowed(kRecordNotFound));
}

TEST_F(Finding, MatchDisplayShowsEveryFieldInItsColour) {
  StartAtMainMenu();
  AddRecord({{1, "ABC"},
             {2, "Utility"},
             {3, "7"},
             {4, "Shelf"},
             {5, "01/02/03"},
             {6, "12.5"},
             {7, "More"},
             {8, "x"},
             {12, "y"},
             {16, "z"},
             {17, "Remark"}});
  Get("ABC");
  // The colour is checked at the first cell of a field. For the Amount, 12.5 shown as " 12.50" in
  // six cells, that cell is a blank.
  const struct {
    int row, col;
    std::string text;
    int fg;
  } expected[] = {
      {3, 11, "ABC", 14},      {3, 42, "Utility", 15}, {3, 68, "7", 14},       {5, 12, "Shelf", 15},
      {5, 51, "01/02/03", 14}, {5, 68, " 12.50", 10},  {7, 26, "More", 14},    {9, 17, "x", 14},
      {11, 26, "y", 14},       {11, 71, "z", 14},      {13, 11, "Remark", 15},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(e.text, Text(e.row, e.col, static_cast<int>(e.text.size()))) << e.text;
    EXPECT_EQ(e.fg, At(e.row, e.col).fg) << e.text;
    EXPECT_EQ(0, At(e.row, e.col).bg) << e.text;
  }
  EXPECT_EQ("This record is match number 1 ...", TrimRight(Row(24)));
  EXPECT_TRUE(StatusStarts(kMatchPrompt)) << Dump();
  EXPECT_EQ(7, At(23, 1).fg);
  EXPECT_EQ(23, console.CursorRow());
  // The prompt begins in column 1, so the cursor rests one column past its length.
  EXPECT_EQ(static_cast<int>(kMatchPrompt.size()) + 1, console.CursorCol());
}

TEST_F(Finding, AmountOnTheMatchDisplay) {
  // The Amount has six cells and two decimals: -12 just fits as "-12.00", while 1234 would need
  // seven cells and shows six fill characters instead.
  const struct {
    const char* typed;
    std::string shown;
  } cases[] = {{"", "  0.00"}, {"1234", std::string(6, '\x04')}, {"0.5", "  0.50"}, {"-12", "-12.00"}};
  StartAtMainMenu();
  for (const auto& c : cases) {
    // The typed amount also serves as the key, which keeps the keys different. The empty amount
    // needs "none", because Get with an empty key goes straight back to the menu.
    AddRecord({{1, c.typed[0] ? c.typed : "none"}, {6, c.typed}});
    Get(c.typed[0] ? c.typed : "none");
    EXPECT_EQ(c.shown, Text(5, 68, 6)) << c.typed;
    Lines({"s"});
    ASSERT_TRUE(AtMenu()) << Dump();
  }
}

TEST_F(Finding, SearchQuestionRepeatsOnOtherAnswersWithoutATone) {
  StartAtMainMenu();
  Lines({"s"});
  EXPECT_TRUE(StatusStarts(kSearchQuestion)) << Dump();
  // SearchModeOf gives nothing for a wrong letter or for an empty answer, so SearchRecords stays
  // in its loop and puts the question again.
  Lines({"x", "", "g"});
  Key(keys::kBackspace);
  RunUntilWaiting();
  EXPECT_EQ(0, Tones());
  EXPECT_TRUE(StatusStarts(kSearchQuestion)) << Dump();
}

TEST_F(Finding, FieldSearchInTypeIsACaseSensitiveSubstring) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}, {2, "Print Utility"}},
              {{1, "two"}, {2, "UTILITY"}},
              {{1, "three"}, {2, "Utility"}},
              {{1, "four"}, {2, "Util"}}});
  // "Util " finds just "four", because in the other records "Util" is followed by more letters;
  // "Utility " matches "Print Utility" through the blank after it.
  const struct {
    std::string text;
    std::vector<std::string> found;
  } cases[] = {
      {"Util", {"one", "three", "four"}},
      // The stored text goes on with blanks.
      {"Utility ", {"one", "three"}},
      {"Util ", {"four"}},
      {"UTIL", {"two"}},
  };
  for (const auto& c : cases) {
    Forget();
    FieldSearch(2, c.text);
    EXPECT_EQ(c.found, ScanResults()) << "'" << c.text << "'";
    EXPECT_TRUE(StatusShowed(kNoMoreRecords)) << c.text;
  }
  Forget();
  FieldSearch(2, "Games");
  EXPECT_EQ(std::vector<std::string>{}, ScanResults());
  EXPECT_TRUE(StatusShowed(kRecordNotFound));
}

TEST_F(Finding, FieldWalkShowsItsHelpAndEndsPastTheLastField) {
  StartAtMainMenu();
  AddRecord({{1, "one"}});
  Lines({"s", "f"});
  EXPECT_TRUE(StatusStarts("Press Enter to select the field to search in."));
  Lines({"typed text is ignored"});
  EXPECT_EQ("When you're at the field you want to search, type the search string.", Status());
  EXPECT_EQ(std::string(25, kFillCell), Text(3, 11, 25));
  EXPECT_EQ(3, console.CursorRow());
  EXPECT_EQ(11, console.CursorCol());
  Forget();
  // Passing the last field ends AskFieldSearch without a test, so no scan is started and neither
  // closing message appears.
  for (int f = 1; f <= 17; ++f) Line("");
  RunUntilWaiting();
  EXPECT_TRUE(AtMenu()) << Dump();
  EXPECT_FALSE(StatusShowed(kRecordNotFound));
  EXPECT_FALSE(StatusShowed(kNoMoreRecords));
}

TEST_F(Finding, AmountComparisons) {
  StartAtMainMenu();
  AddRecords({{{1, "blank"}},
              {{1, "five"}, {6, "5"}},
              {{1, "twelve"}, {6, "12.5"}},
              {{1, "over"}, {6, "1234"}},
              {{1, "ten"}, {6, "10"}}});
  // Less and greater are strict: the record holding 10 is missing from both the "L" and the "G"
  // result for 10. Names are listed in record-number order.
  const struct {
    const char* text;
    const char* choice;
    std::vector<std::string> found;
  } cases[] = {
      // Blank and overflowing Amounts read as 0.
      {"10", "L", {"blank", "five", "over"}},
      {"10", "l", {"blank", "five", "over"}},
      {"10", "G", {"twelve"}},
      {"10", "E", {"ten"}},
      {"0", "e", {"blank", "over"}},
      {"-1", "g", {"blank", "five", "twelve", "over", "ten"}},
      {" 12.5", "E", {"twelve"}},
  };
  for (const auto& c : cases) {
    Forget();
    FieldSearch(6, c.text, c.choice);
    EXPECT_EQ(c.found, ScanResults()) << c.text << " " << c.choice;
  }
}

TEST_F(Finding, AmountSearchRefusesANonNumberAndAsksAgain) {
  StartAtMainMenu();
  AddRecord({{1, "five"}, {6, "5"}});
  // Six empty answers: one for the ignored entry after "f", then five to pass fields 1 to 5.
  Lines({"s", "f", "", "", "", "", "", ""});  // to the Amount
  Forget();
  // The refused text leaves the walk on the same field, which is emptied and asked again; the
  // cursor returns to column 68.
  Lines({"1-2"});
  EXPECT_EQ(1, Tones());
  EXPECT_EQ("Field 6 requires numeric input.", Status());
  EXPECT_EQ(std::string(6, kFillCell), Text(5, 68, 6));
  EXPECT_EQ(68, console.CursorCol());
  Lines({"5"});
  EXPECT_TRUE(StatusStarts("Show if <G>reater than, <L>ess than or <E>qual to what you typed? -"));
  Lines({"x"});  // not L, G or E: asked again
  EXPECT_TRUE(StatusStarts("Show if <G>reater than, <L>ess than or <E>qual to what you typed? -"));
  Lines({"E"});
  EXPECT_EQ(std::vector<std::string>{"five"}, ScanResults());
}

TEST_F(Finding, EmptyComparisonAbandonsTheSearch) {
  StartAtMainMenu();
  AddRecord({{1, "five"}, {6, "5"}});
  Forget();
  // No comparison is sent here, so the empty line that follows is the answer to the comparison
  // question.
  FieldSearch(6, "5", "");
  Lines({""});
  EXPECT_TRUE(AtMenu()) << Dump();
  EXPECT_FALSE(StatusShowed(kRecordNotFound));
}

TEST_F(Finding, AnywhereSearchLooksThroughTheWholeRecord) {
  StartAtMainMenu();
  // The first Program fills its 25 characters exactly, so no blank stands between its final "a"
  // and the "Beta" of Type.
  AddRecords({{{1, "ABCDEFGHIJKLMNOPQRSTUVWXa"}, {2, "Beta"}},
              {{1, "Gamma"}, {7, "Spreadsheet"}},
              {{1, "Delta"}, {17, "a Spreadsheet too"}}});
  const struct {
    std::string text;
    std::vector<std::string> found;
  } cases[] = {
      {"Spreadsheet", {"Gamma", "Delta"}},
      {"aBeta", {"ABCDEFGHIJKLMNOPQRSTUVWXa"}},   // from the end of Program into Type
      {"Beta  ", {"ABCDEFGHIJKLMNOPQRSTUVWXa"}},  // into the trailing blanks
      {"spreadsheet", {}},
  };
  for (const auto& c : cases) {
    Forget();
    Lines({"s", "a"});
    EXPECT_TRUE(StatusStarts("Search for what ? ")) << Dump();
    Lines({c.text});
    EXPECT_EQ(c.found, ScanResults()) << c.text;
    EXPECT_TRUE(StatusShowed(c.found.empty() ? kRecordNotFound : kNoMoreRecords)) << c.text;
  }
  Forget();
  Lines({"s", "a", ""});
  EXPECT_TRUE(AtMenu());
  EXPECT_FALSE(StatusShowed(kRecordNotFound));
}

TEST_F(Finding, RetrieveAllSkipsDeletedRecordsAndNumbersWithoutGaps) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}, {{1, "three"}}});
  DeleteByGet("two");
  Lines({"s", "R"});
  // "three" is record 3 but match 2, because a deleted record does not raise the match count;
  // ScanResults checks this on row 24.
  EXPECT_EQ(std::vector<std::string>({"one", "three"}), ScanResults());
  EXPECT_TRUE(StatusShowed(kNoMoreRecords));
}

TEST_F(Finding, RetrieveAllOnAFileOfDeletedRecordsSaysNoMoreRecords) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}});
  DeleteByGet("one");
  DeleteByGet("two");
  // Deleting does not shorten the file, so the scan still has two places to read through.
  EXPECT_EQ(2, RecordCount());
  Forget();
  Lines({"s", "r"});
  EXPECT_TRUE(AtMenu()) << Dump();
  EXPECT_TRUE(StatusShowed(kNoMoreRecords));
  EXPECT_FALSE(StatusShowed(kScanPrompt));
}

TEST_F(Finding, NumberingStartsAgainAtOneOnceEveryRecordIsDeleted) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}});
  DeleteByGet("one");
  DeleteByGet("two");
  AddRecord({{1, "three"}});
  // Record 1 is overwritten; the file keeps its length.
  EXPECT_EQ(2, RecordCount());
  EXPECT_EQ(RecordImage({{1, "three"}}), Record(1));
  // The second place stays zero bytes, and the map counts one live record with 1 as the highest
  // number.
  EXPECT_EQ(std::string(kRecordLength, '\0'), Record(2));
  EXPECT_EQ(1, MapHighest());
  EXPECT_EQ(1, MapLive());
  Lines({"s", "r"});
  EXPECT_EQ(std::vector<std::string>{"three"}, ScanResults());
}

TEST_F(Finding, SStopsASearchWithoutAClosingMessage) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}, {{1, "three"}}});
  for (const char* stop : {"s", "S"}) {
    Forget();
    Lines({"s", "r"});
    EXPECT_EQ("one", TrimRight(Text(3, 11, 25)));
    EXPECT_EQ(kScanPrompt, Status());
    // Scan returns on this key before it reaches Closing, although two more records would match.
    Key(stop);  // one key, no Enter
    RunUntilWaiting();
    EXPECT_TRUE(AtMenu()) << stop;
    EXPECT_FALSE(StatusShowed(kNoMoreRecords)) << stop;
    EXPECT_FALSE(StatusShowed(kRecordNotFound)) << stop;
  }
}

TEST_F(Finding, SearchDisplayOffersNoMatchPrompt) {
  StartAtMainMenu();
  AddRecord({{1, "one"}, {2, "Games"}});
  Lines({"s", "r"});
  EXPECT_EQ(kScanPrompt, Status());
  EXPECT_EQ("This record is match number 1 ...", TrimRight(Row(24)));
  EXPECT_FALSE(StatusShowed(kMatchPrompt));
  // The key is read without echo and without Enter.
  Key("c");
  RunUntilWaiting();
  EXPECT_TRUE(AtMenu());
  EXPECT_EQ(1, RecordCount());
}

TEST_F(Finding, RecordsComeInRecordNumberOrderWithAChangedKeyLast) {
  StartAtMainMenu();
  AddRecords({{{1, "one"}}, {{1, "two"}}, {{1, "three"}}});
  Get("one");
  Lines({"c", "uno"});
  // The new key answers field 1, and sixteen Enters pass the remaining fields of the seventeen.
  for (int i = 0; i < 16; ++i) Key(keys::kEnter);
  RunUntilWaiting();
  ASSERT_TRUE(AtMenu());
  Lines({"s", "r"});
  // The changed record does not keep its old place at the front: it now comes after record 3.
  EXPECT_EQ(std::vector<std::string>({"two", "three", "uno"}), ScanResults());
}

}  // namespace
}  // namespace korvant::testing
