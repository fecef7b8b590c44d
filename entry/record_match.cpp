#include "entry/record_match.h"

#include "core/number.h"

namespace korvant {

bool PassesSearchTest(const FieldTable& table, const RecordBuffer& buffer, const SearchTest& test) {
  switch (test.mode) {
    case SearchMode::kAll:
      return true;
    case SearchMode::kAnywhere:
      for (int slot = 1; slot <= buffer.SlotCount(); ++slot) {
        if (buffer.SlotView(slot).find(test.text) != std::string::npos) return true;
      }
      return false;
    case SearchMode::kField: {
      const std::string field = buffer.FieldView(table.StoredNumber(test.field));
      if (table.Row(test.field).type == FieldType::kText) return field.find(test.text) != std::string::npos;
      const double value = ReadNumber(field), wanted = ReadNumber(test.text);
      switch (test.comparison) {
        case Comparison::kLess: return value < wanted;
        case Comparison::kGreater: return value > wanted;
        case Comparison::kEqual: return value == wanted;
      }
      return false;
    }
  }
  return false;
}

int64_t NextMatch(DataFile& data, RecordBuffer& buffer, const FieldTable& table, const SearchTest& test,
                  int64_t after, int64_t places) {
  for (int64_t r = after + 1; r <= places; ++r) {
    data.Read(static_cast<int>(r), buffer);
    if (buffer.IsDeleted()) continue;
    if (PassesSearchTest(table, buffer, test)) return r;
  }
  return 0;
}

}  // namespace korvant
