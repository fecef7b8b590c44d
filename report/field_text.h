// A field's text as the report program sees it: the full stored text of the
// field in the record buffer, trailing blanks included. A display-only field
// has no bytes in the record and reads as the empty text.
#pragma once

#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

// A view into the buffer, for the tests run on every record of a scan.
inline std::string_view ReportFieldBytes(const FieldTable& table, const RecordBuffer& buffer, int field) {
  if (field < 1 || field > table.Count() || !table.IsStored(field)) return {};
  return buffer.FieldBytes(table.StoredNumber(field));
}

inline std::string ReportFieldText(const FieldTable& table, const RecordBuffer& buffer, int field) {
  return std::string(ReportFieldBytes(table, buffer, field));
}

}  // namespace korvant
