// The record tests of Search and the scan, on plain records.
#include "entry/record_match.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/files_memory.h"

namespace korvant {
namespace {

// Makes a record from pairs of field number and text. The field numbers go straight to
// SetFieldView, which counts stored fields, so this works only because the two numberings agree in
// the built-in table. Of two pairs for one field, the later one stays.
RecordBuffer BuiltInRecord(const std::vector<std::pair<int, std::string>>& fields) {
  static const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  // Each field is first written with the empty text, so a field the caller leaves out reads as
  // blank, as the blank amount cases need, whatever a new buffer starts with.
  for (int f = 1; f <= table.Count(); ++f) buffer.SetFieldView(f, "");
  for (const auto& [field, text] : fields) buffer.SetFieldView(field, text);
  return buffer;
}

TEST(RecordTests, OnTheBuiltInTable) {
  const FieldTable table = FieldTable::BuiltIn();
  // The 25 letters fill field 1 to its last byte, so field 2 follows the Y directly and "XYPrint"
  // can be found across the two.
  const RecordBuffer record = BuiltInRecord({{1, "ABCDEFGHIJKLMNOPQRSTUVWXY"}, {2, "Print Utility"}, {6, " 12.50"}});
  const RecordBuffer blank_amount = BuiltInRecord({{1, "x"}});
  // Field 6 gets six \x04 bytes, which are no number; the cases expect it to read as 0, equal to 0
  // and not above 1.
  const RecordBuffer overflow = BuiltInRecord({{1, "x"}, {6, std::string(6, '\x04')}});
  // The two trailing blank cases pin the width of field 2 at 18: "Print Utility" has 13
  // characters, so a match may take in the 5 blanks after it, but a sixth runs past the field.
  const struct {
    const char* label;
    const RecordBuffer& record;
    SearchTest test;
    bool matches;
  } cases[] = {
      {"all", record, {SearchMode::kAll, 0, "", Comparison::kEqual}, true},
      {"type substring", record, {SearchMode::kField, 2, "Util", Comparison::kEqual}, true},
      {"type case", record, {SearchMode::kField, 2, "UTIL", Comparison::kEqual}, false},
      {"type trailing blanks", record, {SearchMode::kField, 2, "Utility     ", Comparison::kEqual}, true},
      {"type past its field", record, {SearchMode::kField, 2, "Utility      ", Comparison::kEqual}, false},
      {"not in that field", record, {SearchMode::kField, 2, "ABC", Comparison::kEqual}, false},
      {"anywhere across fields", record, {SearchMode::kAnywhere, 0, "XYPrint", Comparison::kEqual}, true},
      {"anywhere missing", record, {SearchMode::kAnywhere, 0, "xyprint", Comparison::kEqual}, false},
      {"amount less", record, {SearchMode::kField, 6, "13", Comparison::kLess}, true},
      {"amount not greater", record, {SearchMode::kField, 6, "13", Comparison::kGreater}, false},
      {"amount equal", record, {SearchMode::kField, 6, "12.5", Comparison::kEqual}, true},
      {"amount 1/2 reads as 1", record, {SearchMode::kField, 6, "1/2", Comparison::kGreater}, true},
      {"blank amount is 0", blank_amount, {SearchMode::kField, 6, "0", Comparison::kEqual}, true},
      {"blank amount below 10", blank_amount, {SearchMode::kField, 6, "10", Comparison::kLess}, true},
      {"overflow is 0", overflow, {SearchMode::kField, 6, "0", Comparison::kEqual}, true},
      {"overflow not greater", overflow, {SearchMode::kField, 6, "1", Comparison::kGreater}, false},
      {"blank search text reads 0", blank_amount, {SearchMode::kField, 6, " ", Comparison::kEqual}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.matches, PassesSearchTest(table, c.record, c.test)) << c.label;
}

TEST(RecordTests, DisplayOnlyFieldsAndSlotsOfAnotherTable) {
  // Field 2 is display-only; fields 3 and 4 cannot share a slot.
  const FieldTable table({{10, 0, 0, FieldType::kText},
                          {5, 0, 1, FieldType::kDisplayOnly},
                          {240, 0, 2, FieldType::kText},
                          {10, 0, 3, FieldType::kText}});
  RecordBuffer record(table);
  record.SetFieldView(1, "first");
  // Stored field 2 is 240 bytes wide, so the A takes the last byte of slot 1 (10 + 240 = 250) and
  // the B of the next field opens slot 2. Though they are neighbours in the record, they must not
  // be found as "AB".
  record.SetFieldView(2, std::string(239, '.') + "A");
  record.SetFieldView(3, "Bsecond");
  ASSERT_EQ(2, record.SlotCount());
  const struct {
    const char* label;
    SearchTest test;
    bool matches;
  } cases[] = {
      {"field 3 is stored field 2", {SearchMode::kField, 3, ".A", Comparison::kEqual}, true},
      {"field 4 is stored field 3", {SearchMode::kField, 4, "Bsec", Comparison::kEqual}, true},
      {"field 1 holds first", {SearchMode::kField, 1, "first", Comparison::kEqual}, true},
      {"within slot 2", {SearchMode::kAnywhere, 0, "second", Comparison::kEqual}, true},
      {"not across the slot boundary", {SearchMode::kAnywhere, 0, "AB", Comparison::kEqual}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.matches, PassesSearchTest(table, record, c.test)) << c.label;
}

TEST(Scan, VisitsLiveRecordsInOrderAndSkipsDeletedOnes) {
  const FieldTable table = FieldTable::BuiltIn();
  MemoryFiles files;
  std::string bytes;
  for (const char* program : {"one", "", "three", "four"}) {
    std::string record = program;
    // An empty name stands for a deleted record: all zero bytes. A record of
    // blanks is live.
    record = *program ? record + std::string(206 - record.size(), ' ') : std::string(206, '\0');
    bytes += record;
  }
  bytes += std::string(206, ' ');
  files.SetBytes(kDataFileName, bytes);
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 206, data).ok());
  RecordBuffer buffer(table);
  const int64_t places = data->RecordPlaces();
  ASSERT_EQ(5, places);

  std::vector<int64_t> seen;
  // NextMatch looks past the place it is given and returns 0 when nothing is left. So 0 serves
  // both as the start before record 1 and as the end, and r carries each match into the next call.
  for (int64_t r = 0; (r = NextMatch(*data, buffer, table, SearchTest{}, r, places)) != 0;) seen.push_back(r);
  EXPECT_EQ((std::vector<int64_t>{1, 3, 4, 5}), seen);

  const SearchTest four{SearchMode::kAnywhere, 0, "four", Comparison::kEqual};
  EXPECT_EQ(4, NextMatch(*data, buffer, table, four, 0, places));
  EXPECT_EQ("four", buffer.FieldView(1).substr(0, 4));
  EXPECT_EQ(0, NextMatch(*data, buffer, table, four, 4, places));
}

// The scan against a plain model (every record read on its own and tested as
// a string) on a catalogue with deleted records, texts that run from one
// field, slot or record into the next, and block sizes that put a record on
// every side of a read-block boundary: the same matches in the same order,
// whether the walk is one scan or restarted after each match.
struct ModelCase {
  const char* label;
  SearchTest test;
};

// The slow reference for the scan: it cuts each record out of the bytes and tests it with plain
// string calls. The layout gives only offsets and widths; its contents are not read, so any buffer
// for the same table will do.
std::vector<int64_t> ModelMatches(const FieldTable& table, const RecordBuffer& layout, const std::string& bytes,
                                  const SearchTest& test) {
  const size_t length = static_cast<size_t>(table.RecordLength());
  std::vector<int64_t> found;
  for (size_t r = 0; (r + 1) * length <= bytes.size(); ++r) {
    const std::string record = bytes.substr(r * length, length);
    const View first_slot = layout.SlotPlace(1);
    if (record.substr(first_slot.offset, first_slot.width) == std::string(first_slot.width, '\0')) continue;
    bool passes = test.mode == SearchMode::kAll;
    if (test.mode == SearchMode::kAnywhere) {
      // Each slot is searched on its own, so text that begins in one and ends in the next is not
      // found.
      for (int slot = 1; slot <= layout.SlotCount(); ++slot) {
        const View v = layout.SlotPlace(slot);
        passes = passes || record.substr(v.offset, v.width).find(test.text) != std::string::npos;
      }
    } else if (test.mode == SearchMode::kField) {
      // The test holds a field number of the table, while the layout is addressed by stored
      // number; the two differ once a display-only field comes earlier.
      const View v = layout.FieldViewPlace(table.StoredNumber(test.field));
      const std::string field = record.substr(v.offset, v.width);
      if (table.Row(test.field).type == FieldType::kText) {
        passes = field.find(test.text) != std::string::npos;
      } else {
        // Leading blanks go first, then a 0 is put in front: "  7.50" becomes "07.50", and a blank
        // field becomes "0", where stod would throw on no digits. With the blanks kept, "0  7.50"
        // would read as 0. This suits amounts without a sign, since "0-5" also reads as 0.
        const double value = std::stod("0" + field.substr(field.find_first_not_of(' ') == std::string::npos
                                                              ? field.size()
                                                              : field.find_first_not_of(' ')));
        const double wanted = std::stod(test.text);
        passes = test.comparison == Comparison::kLess      ? value < wanted
                 : test.comparison == Comparison::kGreater ? value > wanted
                                                           : value == wanted;
      }
    }
    if (passes) found.push_back(static_cast<int64_t>(r + 1));
  }
  return found;
}

void CompareWithModel(const FieldTable& table, const std::string& bytes, const std::vector<ModelCase>& cases) {
  MemoryFiles files;
  files.SetBytes(kDataFileName, bytes);
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, table.RecordLength(), data).ok());
  RecordBuffer buffer(table);
  const int64_t places = data->RecordPlaces();
  for (const ModelCase& c : cases) {
    const std::vector<int64_t> expected = ModelMatches(table, buffer, bytes, c.test);
    for (int block : {1, 2, 3, 5, 2048}) {
      SearchScan scan(*data, table, buffer, c.test, 0, places, block);
      std::vector<int64_t> seen;
      for (int64_t r; (r = scan.Next(buffer)) != 0;) {
        seen.push_back(r);
        const std::string shown(buffer.Bytes().begin(), buffer.Bytes().end());
        // Next must leave the whole matching record in the buffer, not just return its number.
        // Places count from 1, so record 3 of a table with 206-byte records starts at byte 412.
        EXPECT_EQ(bytes.substr(static_cast<size_t>(r - 1) * table.RecordLength(), table.RecordLength()), shown)
            << c.label << ": record " << r << " in the buffer";
      }
      EXPECT_EQ(expected, seen) << c.label << ", blocks of " << block;
    }
    std::vector<int64_t> stepped;
    for (int64_t r = 0; (r = NextMatch(*data, buffer, table, c.test, r, places)) != 0;) stepped.push_back(r);
    EXPECT_EQ(expected, stepped) << c.label << ", one step at a time";
  }
}

TEST(Scan, FindsWhatAPlainModelFindsInTheSameOrder) {
  const FieldTable table = FieldTable::BuiltIn();
  std::string bytes;
  for (int r = 1; r <= 40; ++r) {
    if (r % 7 == 0) {
      bytes += std::string(206, '\0');  // deleted
      continue;
    }
    // Amounts are the record number plus a half, so "above 20" starts at record 20 with 20.50, and
    // "5.5" equals only the "5.50" of record 5.
    RecordBuffer record = BuiltInRecord(
        {{1, (r % 4 == 0 ? "B" : "") + std::string("PROG ") + std::to_string(r)}, {6, std::to_string(r) + ".50"}});
    if (r % 5 == 0) record.SetFieldView(17, "xxAByy");
    if (r % 6 == 1) {  // A at the end of the key, B at the start of the Type
      record.SetFieldView(1, std::string(24, 'k') + "A");
      record.SetFieldView(2, "B type");
    }
    // The A fills the last byte of field 17, and a live record that follows has a key starting
    // with BPROG, as with records 3 and 4. This runs after the r % 5 line, so record 15 gets the A
    // and not "xxAByy".
    if (r % 4 == 3) record.SetFieldView(17, std::string(record.FieldViewPlace(17).width - 1, '-') + "A");
    // Two As with no B behind them come before the hit at the third, so a search that skips too
    // far after a near miss shows up. This must follow the line above, which also sets field 17 of
    // record 11.
    if (r == 11) record.SetFieldView(17, "AAAB");
    bytes += record.Text();
  }
  bytes += "part record";  // not a whole record: never read as one
  CompareWithModel(table, bytes,
                   {{"anywhere AB", {SearchMode::kAnywhere, 0, "AB", Comparison::kEqual}},
                    {"anywhere PROG", {SearchMode::kAnywhere, 0, "PROG", Comparison::kEqual}},
                    {"anywhere A then B of the next record", {SearchMode::kAnywhere, 0, "ABPROG", Comparison::kEqual}},
                    {"anywhere nowhere", {SearchMode::kAnywhere, 0, "zz", Comparison::kEqual}},
                    {"key AB", {SearchMode::kField, 1, "AB", Comparison::kEqual}},
                    {"key B", {SearchMode::kField, 1, "B", Comparison::kEqual}},
                    {"type B", {SearchMode::kField, 2, "B", Comparison::kEqual}},
                    {"remarks AB", {SearchMode::kField, 17, "AB", Comparison::kEqual}},
                    {"remarks A", {SearchMode::kField, 17, "A", Comparison::kEqual}},
                    {"amount above 20", {SearchMode::kField, 6, "20", Comparison::kGreater}},
                    {"amount 5.50", {SearchMode::kField, 6, "5.5", Comparison::kEqual}},
                    {"all", SearchTest{}}});
}

// Slot 1 is 10 + 240 = 250 bytes, and field 4 alone makes slot 2. "AB" is expected in records 3, 6
// and 9, which hold it in field 4. ".AB" lies across the slots in records 1, 6 and 7, so its
// expected list is empty.
TEST(Scan, AHitAcrossTwoSlotsIsNoMatchInAnyBlock) {
  const FieldTable table({{10, 0, 0, FieldType::kText},
                          {5, 0, 1, FieldType::kDisplayOnly},
                          {240, 0, 2, FieldType::kText},
                          {10, 0, 3, FieldType::kText}});
  std::string bytes;
  for (int r = 1; r <= 9; ++r) {
    RecordBuffer record(table);
    record.SetFieldView(1, "rec " + std::to_string(r));
    record.SetFieldView(2, std::string(239, '.') + (r % 2 ? "A" : "."));
    record.SetFieldView(3, r % 3 ? "Bsecond" : "AB");
    // Record 5 is deleted (its first slot all zero) though its second holds AB.
    bytes += r == 5 ? std::string(250, '\0') + "AB        " : record.Text();
  }
  CompareWithModel(table, bytes,
                   {{"AB", {SearchMode::kAnywhere, 0, "AB", Comparison::kEqual}},
                    {".AB", {SearchMode::kAnywhere, 0, ".AB", Comparison::kEqual}},
                    {"field 4 AB", {SearchMode::kField, 4, "AB", Comparison::kEqual}}});
}

}  // namespace
}  // namespace korvant
