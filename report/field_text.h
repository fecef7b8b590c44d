// A field's text as the report program sees it: the full stored text of the
// field in the record buffer, trailing blanks included. A display-only field
// has no bytes in the record and reads as the empty text.
#pragma once

#include <string>

#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

inline std::string ReportFieldText(const FieldTable& table, const RecordBuffer& buffer, int field) {
  if (field < 1 || field > table.Count() || !table.IsStored(field)) return {};
  return buffer.FieldView(table.StoredNumber(field));
}

}  // namespace korvant
