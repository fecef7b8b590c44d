/*
 * Holds the built-in field rows and derives from any list of rows what the record layout needs.
 * The constructor makes one pass to sum the record length and number the stored fields; SortOffset
 * adds up lengths at each call. Display-only rows keep their field number but take no bytes in the
 * record.
 */
#include "core/field_table.h"

#include <cassert>

namespace korvant {

namespace {

// Length, zero-based column, zero-based row, type, and the label: the
// seventeen fields in record order (Program is the key field).
struct BuiltInRow {
  FieldRow row;
  const char* label;
};
// Order and lengths fix where each field lies in a record, so changing a row moves the fields
// after it in files already written. The first length must stay equal to kKeyLength.
const BuiltInRow kBuiltInRows[kFieldCount] = {
    {{25, 10, 2, FieldType::kText}, "Program"},
    {{18, 41, 2, FieldType::kText}, "Type"},
    {{6, 67, 2, FieldType::kText}, "Disk #"},
    {{23, 11, 4, FieldType::kText}, "Location"},
    {{8, 50, 4, FieldType::kText}, "Date Purchased"},
    {{6, 67, 4, FieldType::kNumeric}, "Amount ($)"},
    {{48, 25, 6, FieldType::kText}, "Other Programs on Disk"},
    {{1, 16, 8, FieldType::kText}, "Commercial"},
    {{1, 36, 8, FieldType::kText}, "Public Domain"},
    {{1, 51, 8, FieldType::kText}, "Manual"},
    {{1, 68, 8, FieldType::kText}, "Protected"},
    {{1, 25, 10, FieldType::kText}, "Opinion: Outstanding"},
    {{1, 40, 10, FieldType::kText}, "Opinion: Very Good"},
    {{1, 50, 10, FieldType::kText}, "Opinion: Good"},
    {{1, 60, 10, FieldType::kText}, "Opinion: Fair"},
    {{1, 70, 10, FieldType::kText}, "Opinion: Poor"},
    {{63, 10, 12, FieldType::kText}, "Remarks"},
};

}  // namespace

FieldTable FieldTable::BuiltIn() {
  std::vector<FieldRow> rows;
  std::vector<std::string> labels;
  for (const BuiltInRow& r : kBuiltInRows) {
    rows.push_back(r.row);
    labels.push_back(r.label);
  }
  return FieldTable(std::move(rows), std::move(labels));
}

FieldTable::FieldTable(std::vector<FieldRow> rows, std::vector<std::string> labels)
    : rows_(std::move(rows)), labels_(std::move(labels)) {
  assert(labels_.empty() || labels_.size() == rows_.size());
  // Gives each row an empty label when none were passed, so Label can index safely.
  labels_.resize(rows_.size());
  int stored = 0;
  for (const FieldRow& row : rows_) {
    assert(row.length >= 1 && row.length <= 255);
    const bool is_stored = row.type != FieldType::kDisplayOnly;
    if (is_stored) record_length_ += row.length;
    // Types A, Z, N, A are numbered 1, 0, 2, 3.
    stored_numbers_.push_back(is_stored ? ++stored : 0);
  }
}

int FieldTable::SortOffset(int field) const {
  int offset = 0;
  // Stops before `field` itself: for built-in field 3 it adds 25 + 18 = 43.
  for (int i = 1; i < field; ++i)
    if (IsStored(i)) offset += Row(i).length;
  return offset;
}

}  // namespace korvant
