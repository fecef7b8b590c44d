// The field table: the one description of the seventeen fields (length,
// zero-based screen column and row, type). The record length, the record
// layout, the form positions and the field walks all follow from it. The
// table is data: any table of rows lays out by the same rules, which the
// tests use with display-only and over-255-byte tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvant {

inline constexpr int kFieldCount = 17;
inline constexpr int kKeyLength = 25;  // the key field's length; the index node is built from it

enum class FieldType : char { kText = 'A', kNumeric = 'N', kDisplayOnly = 'Z' };

struct FieldRow {
  int16_t length;  // 1..255
  int16_t column;  // zero-based screen column
  int16_t row;     // zero-based screen row
  FieldType type;
};

class FieldTable {
 public:
  // The seventeen built-in rows, with their labels.
  static FieldTable BuiltIn();
  // `labels`: one per row, or none (every label then "").
  explicit FieldTable(std::vector<FieldRow> rows, std::vector<std::string> labels = {});

  int Count() const { return static_cast<int>(rows_.size()); }
  // Fields are numbered from 1.
  const FieldRow& Row(int field) const { return rows_[field - 1]; }
  // The field's name as the commands beside the catalogue write it (the
  // column names of an export, "Amount ($)").
  const std::string& Label(int field) const { return labels_[field - 1]; }
  bool IsStored(int field) const { return Row(field).type != FieldType::kDisplayOnly; }
  // Sum of the lengths of the stored fields (206 for the built-in table).
  int RecordLength() const { return record_length_; }
  // 1-based screen position of a field.
  int ScreenRow(int field) const { return Row(field).row + 1; }
  int ScreenCol(int field) const { return Row(field).column + 1; }
  // Byte offset of a stored field in the record: the lengths of the stored
  // fields before it (what the sort command file calls the offset).
  int SortOffset(int field) const;
  // The place of a stored field among the stored fields (1 for the first),
  // which numbers its view in the record buffer; 0 for a display-only
  // field. Equal to the field number in the built-in table.
  int StoredNumber(int field) const { return stored_numbers_[field - 1]; }

 private:
  std::vector<FieldRow> rows_;
  std::vector<std::string> labels_;
  std::vector<int> stored_numbers_;
  int record_length_ = 0;
};

}  // namespace korvant
