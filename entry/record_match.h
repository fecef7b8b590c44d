// The record tests of Search and the scan that applies them: records are
// visited in record-number order, deleted ones passed over untested. Kept
// apart from the screens so the scan can be measured on its own.
#pragma once

#include <cstdint>
#include <string>

#include "storage/data_file.h"
#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

enum class SearchMode {
  kField,     // the search text inside one field, or a number comparison
  kAnywhere,  // the search text anywhere in the record
  kAll,       // retrieve all: every live record
};

// For the numeric field; the numbers are those of the comparison choice.
enum class Comparison { kLess = 1, kGreater = 2, kEqual = 3 };

struct SearchTest {
  SearchMode mode = SearchMode::kAll;
  int field = 0;     // kField: field number 1..17
  std::string text;  // kField, kAnywhere: as typed
  Comparison comparison = Comparison::kEqual;  // kField on a numeric field
};

// Whether the record in the buffer passes. Text tests are exact,
// case-sensitive substrings of the stored bytes, trailing blanks included;
// an anywhere search looks in each record slot, so a text may run from one
// field into the next. A numeric field compares the numbers both texts read
// as (the overflow marker and a blank read as 0).
bool PassesSearchTest(const FieldTable& table, const RecordBuffer& buffer, const SearchTest& test);

// The next live record after record `after`, up to `places`, that passes:
// its number, with the record in `buffer`; 0 when there is none.
int64_t NextMatch(DataFile& data, RecordBuffer& buffer, const FieldTable& table, const SearchTest& test,
                  int64_t after, int64_t places);

}  // namespace korvant
