/*
 * Tests the record in the buffer against the report's selection, either by searching field bytes
 * or by comparing numeric values, and changes neither.
 */
#include "report/selection.h"

#include "core/number.h"
#include "report/field_text.h"

namespace korvant {

bool FieldHolds(const FieldTable& table, const RecordBuffer& buffer, int field, std::string_view text) {
  return ReportFieldBytes(table, buffer, field).find(text) != std::string_view::npos;
}

bool SelectedForReport(const FieldTable& table, const RecordBuffer& buffer, const Selection& selection) {
  switch (selection.mode) {
    case SelectionMode::kAnywhere:
      for (int field = 1; field <= table.Count(); ++field) {
        // One hit is enough, so the scan stops at the first stored field that holds the text.
        if (table.IsStored(field) && FieldHolds(table, buffer, field, selection.search_text)) return true;
      }
      return false;
    case SelectionMode::kEqual:
    case SelectionMode::kLess:
    case SelectionMode::kGreater: {
      // This must come before the numbers are read, or a deleted record's leftover bytes could
      // compare as a value.
      if (buffer.IsDeleted()) return false;
      const double value = ReadNumberWithExponent(ReportFieldBytes(table, buffer, selection.search_field));
      const double wanted = ReadNumberWithExponent(selection.search_text);
      // Values are compared, not spelling, so 5.00 equals 5.
      if (selection.mode == SelectionMode::kEqual) return value == wanted;
      if (selection.mode == SelectionMode::kLess) return value < wanted;
      return value > wanted;
    }
    case SelectionMode::kFieldContains:
      return FieldHolds(table, buffer, selection.search_field, selection.search_text);
    case SelectionMode::kAll: {
      // Only the key field is looked at: a deleted record's key is all zero.
      const std::string_view key = ReportFieldBytes(table, buffer, 1);
      if (key.empty()) return !buffer.IsDeleted();  // a table whose field 1 is display-only
      // One nonzero byte is enough: a key of blanks still counts as a live record.
      return key.find_first_not_of('\0') != std::string_view::npos;
    }
  }
  // Reached only when the mode is outside the enumeration, since every case returns.
  return false;
}

}  // namespace korvant
