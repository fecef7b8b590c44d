// Export of every kind of value, checked against the records as stored, and
// the round trip: the CSV imported into an empty folder exports the same.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace korvant::testing {
namespace {

using Format = ExportOptions::Format;
using Order = ExportOptions::Order;

// Six records added, the second deleted: code page 437 letters (0x82 é,
// 0x8E Ä) and box characters (0xC9 0xCD 0xBB, 0xB3 0xC4 0xC5), quotes and
// commas, a quote with no comma (quoted all the same, or import would refuse
// it), the control codes 1 and 127 (shown as glyphs; `control_bytes`, as
// only damage or an old file leaves them: import refuses their pictures, so
// the round trip is made without them), an Amount that is positive,
// negative, blank, below one and the overflow marker, marks, a Program of
// blanks, a duplicate key and a key that differs only in case.
std::vector<std::string> Records(bool control_bytes = true) {
  RecordFields zebra;
  zebra.program = "Zebra Paint";
  zebra.type = "Graphics";
  zebra.disk = "12";
  zebra.location = "Shelf \xC9\xCD\xBB";
  zebra.date = "01/02/89";
  zebra.amount = " 49.95";
  zebra.other = "Caf\x82, \"Deluxe\"";
  zebra.marks = "X X X";
  zebra.remarks = "Says \"hi\", twice";
  RecordFields lower;
  lower.program = "zebra paint";
  lower.type = "5\" disk";
  lower.amount = " -5.00";
  lower.remarks = "lower case";
  RecordFields dup;
  dup.program = "Zebra Paint";
  dup.remarks = control_bytes ? "\x01 and \x7F" : "and a duplicate";
  RecordFields blank;
  blank.type = "  indented";
  blank.amount = std::string(6, '\x04');
  RecordFields apfel;
  apfel.program = "\x8Epfel";
  apfel.location = "\xB3 box \xC4\xC5";
  apfel.amount = "   .50";
  return {RecordBytes(zebra), RecordBytes("Gone", "deleted"), RecordBytes(lower), RecordBytes(dup), RecordBytes(blank),
          RecordBytes(apfel)};
}

// Key order: the blank key, the two "Zebra Paint" in the order they were
// added, "zebra paint" (lower case sorts after), "Äpfel" (0x8E after all).
const std::string kCsvKeyOrder =
    kCsvHeader +
    " ,  indented,,,,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,\r\n"
    "Zebra Paint,Graphics,12,Shelf \u2554\u2550\u2557,01/02/89,49.95,\"Caf\u00e9, \"\"Deluxe\"\"\",X,,X,,X,,,,,"
    "\"Says \"\"hi\"\", twice\"\r\n"
    "Zebra Paint,,,,,,,,,,,,,,,,\u263a and \u2302\r\n"
    "zebra paint,\"5\"\" disk\",,,,-5.00,,,,,,,,,,,lower case\r\n"
    "\u00c4pfel,,,\u2502 box \u2500\u253c,,0.50,,,,,,,,,,,\r\n";

const std::string kJsonRecordOrder =
    "[\n"
    "  {\"Program\": \"Zebra Paint\", \"Type\": \"Graphics\", \"Disk #\": \"12\", \"Location\": \"Shelf "
    "\u2554\u2550\u2557\", \"Date Purchased\": \"01/02/89\", \"Amount ($)\": \"49.95\", \"Other Programs on "
    "Disk\": \"Caf\u00e9, \\\"Deluxe\\\"\", \"Commercial\": \"X\", \"Public Domain\": \"\", \"Manual\": \"X\", "
    "\"Protected\": \"\", \"Opinion: Outstanding\": \"X\", \"Opinion: Very Good\": \"\", \"Opinion: Good\": \"\", "
    "\"Opinion: Fair\": \"\", \"Opinion: Poor\": \"\", \"Remarks\": \"Says \\\"hi\\\", twice\"},\n"
    "  {\"Program\": \"zebra paint\", \"Type\": \"5\\\" disk\", \"Disk #\": \"\", \"Location\": \"\", "
    "\"Date Purchased\": \"\", \"Amount ($)\": \"-5.00\", \"Other Programs on Disk\": \"\", \"Commercial\": \"\", "
    "\"Public Domain\": \"\", \"Manual\": \"\", \"Protected\": \"\", \"Opinion: Outstanding\": \"\", "
    "\"Opinion: Very Good\": \"\", \"Opinion: Good\": \"\", \"Opinion: Fair\": \"\", \"Opinion: Poor\": \"\", "
    "\"Remarks\": \"lower case\"},\n"
    "  {\"Program\": \"Zebra Paint\", \"Type\": \"\", \"Disk #\": \"\", \"Location\": \"\", \"Date Purchased\": "
    "\"\", \"Amount ($)\": \"\", \"Other Programs on Disk\": \"\", \"Commercial\": \"\", \"Public Domain\": \"\", "
    "\"Manual\": \"\", \"Protected\": \"\", \"Opinion: Outstanding\": \"\", \"Opinion: Very Good\": \"\", "
    "\"Opinion: Good\": \"\", \"Opinion: Fair\": \"\", \"Opinion: Poor\": \"\", \"Remarks\": \"\u263a and "
    "\u2302\"},\n"
    "  {\"Program\": \" \", \"Type\": \"  indented\", \"Disk #\": \"\", \"Location\": \"\", \"Date Purchased\": "
    "\"\", \"Amount ($)\": \"\u2666\u2666\u2666\u2666\u2666\u2666\", \"Other Programs on Disk\": \"\", "
    "\"Commercial\": \"\", \"Public Domain\": \"\", \"Manual\": \"\", \"Protected\": \"\", \"Opinion: "
    "Outstanding\": \"\", \"Opinion: Very Good\": \"\", \"Opinion: Good\": \"\", \"Opinion: Fair\": \"\", "
    "\"Opinion: Poor\": \"\", \"Remarks\": \"\"},\n"
    "  {\"Program\": \"\u00c4pfel\", \"Type\": \"\", \"Disk #\": \"\", \"Location\": \"\u2502 box "
    "\u2500\u253c\", \"Date Purchased\": \"\", \"Amount ($)\": \"0.50\", \"Other Programs on Disk\": \"\", "
    "\"Commercial\": \"\", \"Public Domain\": \"\", \"Manual\": \"\", \"Protected\": \"\", \"Opinion: "
    "Outstanding\": \"\", \"Opinion: Very Good\": \"\", \"Opinion: Good\": \"\", \"Opinion: Fair\": \"\", "
    "\"Opinion: Poor\": \"\", \"Remarks\": \"\"}\n"
    "]\n";

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { BuildCatalogue(files, Records(), {2}); }
  MemoryFiles files;
};

TEST_F(RoundTrip, CsvInKeyOrderHoldsEveryValueAsStored) {
  Ran ran = Export(files);
  EXPECT_EQ(0, ran.status) << ran.err;
  // The record holding codes 1 and 127.
  EXPECT_EQ("korvant: 1 record holds control codes, written as their code page 437 glyphs (0 as a blank)\n", ran.err);
  EXPECT_EQ(kCsvKeyOrder, ran.out);
}

TEST_F(RoundTrip, JsonInRecordOrderHoldsTheSameTexts) {
  Ran ran = Export(files, Format::kJson, Order::kRecord);
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(kJsonRecordOrder, ran.out);
}

TEST_F(RoundTrip, ExportChangesNoFile) {
  const auto before = CatalogueFiles(files);
  const int writes = files.WriteCount();
  Export(files);
  Export(files, Format::kJson, Order::kRecord);
  EXPECT_EQ(before, CatalogueFiles(files));
  EXPECT_EQ(writes, files.WriteCount());
}

TEST_F(RoundTrip, TheCsvImportedIntoAnEmptyFolderExportsTheSame) {
  files = MemoryFiles();
  BuildCatalogue(files, Records(/*control_bytes=*/false), {2});
  for (Order order : {Order::kKey, Order::kRecord}) {
    const Ran first = Export(files, Format::kCsv, order);
    MemoryFiles fresh;
    const Ran imported = Import(fresh, first.out);
    ASSERT_EQ(0, imported.status) << imported.err;
    EXPECT_EQ("in.csv: 5 records added\n", imported.out);
    EXPECT_EQ(first.out, Export(fresh, Format::kCsv, order).out);
    EXPECT_EQ(Export(files, Format::kJson, order).out, Export(fresh, Format::kJson, order).out);
  }
}

TEST(Export, AnEmptyCatalogueIsAHeaderOrAnEmptyArray) {
  MemoryFiles files;
  BuildCatalogue(files, {RecordBytes("Only")}, {1});
  EXPECT_EQ(kCsvHeader, Export(files).out);
  EXPECT_EQ("[]\n", Export(files, Format::kJson).out);
}

}  // namespace
}  // namespace korvant::testing
