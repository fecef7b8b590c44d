// What the current report selects (selection mode, search text, search
// field) and the record test that decides whether the record in the buffer
// belongs to the report. The same test serves the unsorted scan and every
// pass of the sorted print run.
#pragma once

#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

enum class SelectionMode : int {
  kAnywhere = 0,       // the search text occurs in at least one field
  kEqual = 1,          // numeric value of the search field == that of the search text
  kLess = 2,           // ... <
  kGreater = 3,        // ... >
  kFieldContains = 4,  // the search text occurs in the search field
  kAll = 5,            // every record that is not deleted
};

struct Selection {
  SelectionMode mode = SelectionMode::kAnywhere;
  std::string search_text;
  int search_field = 0;  // 1..field count for modes 1 to 4
};

// An exact, case-sensitive substring test within one field's stored text;
// a text that would straddle two fields is not found.
bool FieldHolds(const FieldTable& table, const RecordBuffer& buffer, int field, std::string_view text);

// The record test. Modes 1 to 3 and 5 skip a deleted record; modes 0 and 4
// cannot match one, since no typed text holds a zero byte.
bool SelectedForReport(const FieldTable& table, const RecordBuffer& buffer, const Selection& selection);

}  // namespace korvant
