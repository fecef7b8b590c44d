// The record tests of Search and the scan, on plain records.
#include "entry/record_match.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/files_memory.h"

namespace korvant {
namespace {

RecordBuffer BuiltInRecord(const std::vector<std::pair<int, std::string>>& fields) {
  static const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  for (int f = 1; f <= table.Count(); ++f) buffer.SetFieldView(f, "");
  for (const auto& [field, text] : fields) buffer.SetFieldView(field, text);
  return buffer;
}

TEST(RecordTests, OnTheBuiltInTable) {
  const FieldTable table = FieldTable::BuiltIn();
  const RecordBuffer record = BuiltInRecord({{1, "ABCDEFGHIJKLMNOPQRSTUVWXY"}, {2, "Print Utility"}, {6, " 12.50"}});
  const RecordBuffer blank_amount = BuiltInRecord({{1, "x"}});
  const RecordBuffer overflow = BuiltInRecord({{1, "x"}, {6, std::string(6, '\x04')}});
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
  std::string message;
  ASSERT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, data, message)) << message;
  RecordBuffer buffer(table);
  const int64_t places = data->RecordPlaces();
  ASSERT_EQ(5, places);

  std::vector<int64_t> seen;
  for (int64_t r = 0; (r = NextMatch(*data, buffer, table, SearchTest{}, r, places)) != 0;) seen.push_back(r);
  EXPECT_EQ((std::vector<int64_t>{1, 3, 4, 5}), seen);

  const SearchTest four{SearchMode::kAnywhere, 0, "four", Comparison::kEqual};
  EXPECT_EQ(4, NextMatch(*data, buffer, table, four, 0, places));
  EXPECT_EQ("four", buffer.FieldView(1).substr(0, 4));
  EXPECT_EQ(0, NextMatch(*data, buffer, table, four, 4, places));
}

}  // namespace
}  // namespace korvant
