// The texts export writes for stored values that the round trip does not
// meet, and export's refusal of a key order on a damaged index.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"
#include "commands/record_text.h"

namespace korvant::testing {
namespace {

TEST(ExportTexts, AmountsAsStored) {
  const struct {
    std::string stored;
    std::string text;
  } cases[] = {
      {"495.00", "495.00"},
      {"   .50", "0.50"},
      {"  0.00", "0.00"},
      {"  -.50", "-0.50"},
      {"  -.00", "0.00"},
      {"12    ", "12.00"},
      {"1 2   ", "12.00"},
      {"12abc ", "12abc"},
      {" 1/2  ", "1/2"},
      {"  -   ", "-"},
      {"\x04\x04\x04\x04\x04\x04", "\u2666\u2666\u2666\u2666\u2666\u2666"},
      {"\x04\x04    ", "\u2666\u2666"},
      {"      ", ""},
  };
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer record(table);
  for (const auto& c : cases) {
    RecordFields fields;
    fields.program = "P";
    fields.amount = c.stored;
    const std::string bytes = RecordBytes(fields);
    record.Bytes().assign(bytes.begin(), bytes.end());
    EXPECT_EQ(c.text, ExportTexts(table, record)[6]) << "'" << c.stored << "'";
  }
}

TEST(ExportTexts, TextsKeepLeadingBlanksAndLoseTrailingOnes) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer record(table);
  RecordFields fields;
  fields.program = "  Two  words  ";
  fields.remarks = "\x01\x1F\x7F\xFF";  // the glyphs of 1, 31, 127 and 255 (a no-break space)
  const std::string bytes = RecordBytes(fields);
  record.Bytes().assign(bytes.begin(), bytes.end());
  const std::vector<std::string> texts = ExportTexts(table, record);
  EXPECT_EQ("  Two  words", texts[1]);
  EXPECT_EQ("\u263a\u25bc\u2302\u00a0", texts[17]);
  EXPECT_EQ("", texts[8]);
}

TEST(Export, ADamagedIndexHasNoKeyOrderButRecordOrderWorks) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("One") + RecordBytes("Two"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 2, "One") + NodeBytes(0, 1, "Two"));  // a circle
  files.SetBytes("KORVANT.MAP", MapBytes(1, 2, 2));
  const auto before = CatalogueFiles(files);
  const Ran by_key = Export(files);
  EXPECT_EQ(1, by_key.status);
  EXPECT_EQ(
      "korvant: KORVANT.ISI: the index is damaged, so there is no key order: korvant export --order record "
      "writes every record; korvant rebuild mends the index\n",
      by_key.err);
  EXPECT_EQ("", by_key.out);
  const Ran by_record = Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord);
  EXPECT_EQ(0, by_record.status);
  EXPECT_NE(std::string::npos, by_record.out.find("\r\nOne,,,,,,,,,,,,,,,,\r\nTwo,,,,,,,,,,,,,,,,\r\n"));
  EXPECT_EQ(before, CatalogueFiles(files));
}

// Control records with numbers the index cannot hold: the key order is
// refused as for any other damage, never walked.
TEST(Export, ADamagedControlRecordHasNoKeyOrder) {
  const struct {
    const char* label;
    std::string map;
  } cases[] = {
      {"root past the index, highest negative", MapBytes(5, -3, 2)},
      {"root past the index, highest the most negative", MapBytes(32767, -32768, 2)},
      {"root negative", MapBytes(-1, 2, 2)},
      {"highest negative, root in the index", MapBytes(1, -1, 2)},
      {"live count negative", MapBytes(1, 2, -2)},
  };
  for (const auto& c : cases) {
    MemoryFiles files;
    files.SetBytes("KORVANT.DAT", RecordBytes("One") + RecordBytes("Two"));
    files.SetBytes("KORVANT.ISI", NodeBytes(0, 2, "One") + NodeBytes(0, 0, "Two"));
    files.SetBytes("KORVANT.MAP", c.map);
    const auto before = CatalogueFiles(files);
    const Ran ran = Export(files);
    EXPECT_EQ(1, ran.status) << c.label;
    EXPECT_EQ(
        "korvant: KORVANT.ISI: the index is damaged, so there is no key order: korvant export --order record "
        "writes every record; korvant rebuild mends the index\n",
        ran.err)
        << c.label;
    EXPECT_EQ("", ran.out) << c.label;
    EXPECT_EQ(before, CatalogueFiles(files)) << c.label;
  }
}

}  // namespace
}  // namespace korvant::testing
