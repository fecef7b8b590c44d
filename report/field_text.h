// A field's text as the report program sees it: the full stored text of the
// field in the record buffer, trailing blanks included. A display-only field
// has no bytes in the record and reads as the empty text.
#pragma once

#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

// The same bytes in place, valid while the buffer is unchanged.
inline std::string_view ReportFieldView(const FieldTable& table, const RecordBuffer& buffer, int field) {
  if (field < 1 || field > table.Count() || !table.IsStored(field)) return {};
  const View place = buffer.FieldViewPlace(table.StoredNumber(field));
  return std::string_view(reinterpret_cast<const char*>(buffer.Bytes().data()) + place.offset,
                          static_cast<size_t>(place.width));
}

inline std::string ReportFieldText(const FieldTable& table, const RecordBuffer& buffer, int field) {
  return std::string(ReportFieldView(table, buffer, field));
}

}  // namespace korvant
