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

// Bytes the form cannot type (control codes, only damage makes them) go
// out as their code page 437 glyphs, 0 as a blank, and the records that
// held them are counted on standard error. The Amount's overflow marker is
// the form's own.
TEST(Export, ControlCodesAreWrittenAsGlyphsAndTheirRecordsCounted) {
  RecordFields zeros;
  zeros.program = "Beta";
  zeros.type = std::string(18, '\0');
  zeros.remarks = std::string("a\0b", 3);
  RecordFields overflow;
  overflow.program = "Gamma";
  overflow.amount = std::string(6, '\x04');
  MemoryFiles files;
  BuildCatalogue(files, {RecordBytes("Alpha", "plain"), RecordBytes(zeros), RecordBytes(overflow),
                         RecordBytes("Delta", "\x1B]2;t\x07\x1B[2J\x7F")});
  const auto before = CatalogueFiles(files);
  const std::string counted =
      "korvant: 2 records hold control codes, written as their code page 437 glyphs (0 as a blank)\n";

  const Ran csv = Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord);
  EXPECT_EQ(0, csv.status);
  EXPECT_EQ(counted, csv.err);
  const std::string rows = csv.out.substr(csv.out.find("\r\n") + 2);
  EXPECT_EQ(
      "Alpha,,,,,,,,,,,,,,,,plain\r\n"
      "Beta,,,,,,,,,,,,,,,,a b\r\n"
      "Gamma,,,,,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,\r\n"
      "Delta,,,,,,,,,,,,,,,,\u2190]2;t\u2022\u2190[2J\u2302\r\n",
      rows);

  const Ran json = Export(files, ExportOptions::Format::kJson, ExportOptions::Order::kKey);
  EXPECT_EQ(0, json.status);
  EXPECT_EQ(counted, json.err);
  EXPECT_NE(std::string::npos, json.out.find("\"Remarks\": \"a b\"")) << json.out;
  EXPECT_NE(std::string::npos, json.out.find("\"Remarks\": \"\u2190]2;t\u2022\u2190[2J\u2302\"")) << json.out;
  EXPECT_EQ(std::string::npos, json.out.find("\\u00")) << json.out;

  // Not a raw control character in either output, besides CSV's line ends.
  for (const std::string& out : {csv.out, json.out})
    for (unsigned char c : out) EXPECT_TRUE(c >= 0x20 ? c != 0x7F : c == '\r' || c == '\n') << int{c};

  EXPECT_EQ(before, CatalogueFiles(files));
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
