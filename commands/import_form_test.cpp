// Import against the form: the same texts typed into the data-entry
// program's Add (run on the scripted platform, keys and all) and imported
// from a CSV file leave the same three files, byte for byte. The Amount
// 1234 is more than the field holds: the form stores the overflow mark, and
// import does so with --overflow-mark, saying so.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"
#include "entry/entry_test_support.h"

namespace korvant::testing {
namespace {

// The texts as typed, by field number; Enter alone in the others.
const std::vector<Fields> kTyped = {
    {{1, "Zebra Paint"},
     {2, "Graphics"},
     {3, "12"},
     {4, "Shelf 3"},
     {5, "01/02/89"},
     {6, "49.95"},
     {7, "Cafe, \"Deluxe\""},
     {8, "X"},
     {10, "X"},
     {12, "X"},
     {17, "Says hi"}},
    {{1, "zebra paint"}, {6, "-5"}, {15, "Y"}},
    {{1, "Zebra Paint"}, {6, " 12.5 "}, {17, "  leading blanks"}},
    {{1, "   "}, {6, "1234"}},
    {{1, "Apfel"}, {6, ".5"}, {9, "P"}},
    {{1, "Slash"}, {6, "1/2"}},
    {{1, "No Amount"}, {2, "x"}},
    {{1, "Aardvark"}, {6, " "}},
};

// The same rows; the columns in another order, Opinion: Poor left out.
const std::string kCsv =
    "Remarks,Amount ($),Program,Type,Disk #,Location,Date Purchased,Other Programs on Disk,Commercial,"
    "Public Domain,Manual,Protected,Opinion: Outstanding,Opinion: Very Good,Opinion: Good,Opinion: Fair\r\n"
    "Says hi,49.95,Zebra Paint,Graphics,12,Shelf 3,01/02/89,\"Cafe, \"\"Deluxe\"\"\",X,,X,,X,,,\r\n"
    ",-5,zebra paint,,,,,,,,,,,,,Y\r\n"
    "  leading blanks, 12.5 ,Zebra Paint,,,,,,,,,,,,,\r\n"
    ",1234,   ,,,,,,,,,,,,,\r\n"
    ",.5,Apfel,,,,,,,P,,,,,,\r\n"
    ",1/2,Slash,,,,,,,,,,,,,\r\n"
    ",,No Amount,x,,,,,,,,,,,,\r\n"
    ", ,Aardvark,,,,,,,,,,,,,\r\n";

ImportOptions OverflowMark() {
  ImportOptions options;
  options.overflow_mark = true;
  return options;
}

class ImportLikeTheForm : public ::testing::Test, public EntryDriver {
 protected:
  // Typed through the form on `seed`'s files, and imported on a copy.
  void Compare(const std::map<std::string, std::string>& seed) {
    MemoryFiles imported;
    for (const auto& [name, bytes] : seed) {
      if (bytes == "<missing>") continue;
      files.SetBytes(name, bytes);
      imported.SetBytes(name, bytes);
    }
    StartAtMainMenu();
    AddRecords(kTyped);
    Line("e");
    RunUntilWaiting();
    ASSERT_TRUE(returned);

    const Ran ran = Import(imported, kCsv, OverflowMark());
    ASSERT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("in.csv: 8 records added; 1 note (stored as \u2666\u2666\u2666\u2666\u2666\u2666: 1)\n", ran.out);
    EXPECT_EQ("in.csv:5: Amount ($): 1234 stored as \u2666\u2666\u2666\u2666\u2666\u2666, as the form stores it\n",
              ran.err);
    EXPECT_EQ(CatalogueFiles(files), CatalogueFiles(imported));
  }
};

// Field 6 (the Amount) as the form stores it, spelled out, so that a fault
// shared by both paths cannot pass unseen.
TEST(ImportAmount, StoredAsTheFormNormalisesIt) {
  MemoryFiles imported;
  ASSERT_EQ(0, Import(imported, kCsv, OverflowMark()).status);
  std::vector<std::string> amounts;
  const std::string data = imported.Bytes("KORVANT.DAT");
  for (size_t at = 0; at < data.size(); at += 206) amounts.push_back(data.substr(at + 80, 6));
  EXPECT_EQ((std::vector<std::string>{" 49.95", " -5.00", " 12.50", std::string(6, '\x04'), "   .50", "  1.00",
                                      "      ", "  0.00"}),
            amounts);
}

TEST_F(ImportLikeTheForm, IntoAnEmptyFolder) { Compare({}); }

TEST_F(ImportLikeTheForm, IntoACatalogueWithADeletedRecord) {
  MemoryFiles seed;
  BuildCatalogue(seed, {RecordBytes("Middle"), RecordBytes("Gone"), RecordBytes("Zulu")}, {2});
  Compare(CatalogueFiles(seed));
}

TEST_F(ImportLikeTheForm, IntoACatalogueWhoseIndexWasEmptied) {
  MemoryFiles seed;
  BuildCatalogue(seed, {RecordBytes("One"), RecordBytes("Two")}, {1, 2});
  Compare(CatalogueFiles(seed));
}

}  // namespace
}  // namespace korvant::testing
