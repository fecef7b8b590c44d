// The record tests of Search and the scan that applies them: records are
// visited in record-number order, deleted ones passed over untested. Kept
// apart from the screens so the scan can be measured on its own.
#pragma once

#include <cstdint>
#include <string>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "storage/data_file.h"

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
  int field = 0;                               // kField: field number 1..17
  std::string text;                            // kField, kAnywhere: as typed
  Comparison comparison = Comparison::kEqual;  // kField on a numeric field
};

// Whether the record in the buffer passes. Text tests are exact,
// case-sensitive substrings of the stored bytes, trailing blanks included;
// an anywhere search looks in each record slot, so a text may run from one
// field into the next. A numeric field compares the numbers both texts read
// as (the overflow marker and a blank read as 0).
bool PassesSearchTest(const FieldTable& table, const RecordBuffer& buffer, const SearchTest& test);

// The Search's walk: the live records after `after`, up to `places`, that
// pass, in record-number order. The data file is read in large blocks and
// each record tested where it was read; a text is looked for across the
// whole block at once, a hit then placed in its record (a deleted record, a
// hit that runs into the next slot, field or record does not count).
class SearchScan {
 public:
  SearchScan(DataFile& data, const FieldTable& table, const RecordBuffer& layout, const SearchTest& test, int64_t after,
             int64_t places, int block_records = RecordBlocks::kBlockRecords);
  // The next record that passes: its number, with the record in `buffer`;
  // 0 when there is none.
  int64_t Next(RecordBuffer& buffer);

 private:
  int64_t NextInBlock(int64_t from) const;
  int64_t NextTextHit(int64_t from) const;
  bool Passes(const uint8_t* record) const;

  RecordBlocks blocks_;
  const RecordBuffer& layout_;
  const SearchTest& test_;
  View field_{};          // kField: the field's place in the record
  bool numeric_ = false;  // kField on a numeric field
  double wanted_ = 0;     // its number
  int64_t next_;
};

// One step of the walk: the next live record after `after`, up to `places`,
// that passes: its number, with the record in `buffer`; 0 when there is none.
int64_t NextMatch(DataFile& data, RecordBuffer& buffer, const FieldTable& table, const SearchTest& test, int64_t after,
                  int64_t places);

}  // namespace korvant
