/*
 * Decides which stored records satisfy a search and walks the data file to find them.
 * SearchScan::Next loads a block, asks NextInBlock for the first hit, copies that record out and
 * remembers where to go on. A non-empty text is searched for over the raw bytes of the whole block
 * and the hit then placed in its record; other tests go record by record through Passes.
 * PassesSearchTest applies the same rules to one record already in a buffer.
 */
#include "entry/record_match.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/bytes.h"
#include "core/number.h"

namespace korvant {

namespace {

// The result points into the record's own bytes, so it is good only as long as they stay in place.
std::string_view ViewAt(const uint8_t* record, View v) {
  return AsText({record + v.offset, static_cast<size_t>(v.width)});
}

bool Compare(double value, double wanted, Comparison comparison) {
  switch (comparison) {
    case Comparison::kLess:
      return value < wanted;
    case Comparison::kGreater:
      return value > wanted;
    case Comparison::kEqual:
      return value == wanted;
  }
  return false;
}

// Each slot is searched separately, so a text that starts in one slot and ends in the next is not
// found.
bool TextInSlots(const RecordBuffer& layout, const uint8_t* record, std::string_view text) {
  for (int slot = 1; slot <= layout.SlotCount(); ++slot) {
    if (ViewAt(record, layout.SlotPlace(slot)).find(text) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// Deletion is not looked at here; SearchScan::Passes checks it before any test, so a caller with a
// possibly deleted record must do so too.
bool PassesSearchTest(const FieldTable& table, const RecordBuffer& buffer, const SearchTest& test) {
  const uint8_t* record = buffer.Bytes().data();
  switch (test.mode) {
    case SearchMode::kAll:
      return true;
    case SearchMode::kAnywhere:
      return TextInSlots(buffer, record, test.text);
    case SearchMode::kField: {
      const std::string_view field = ViewAt(record, buffer.FieldViewPlace(table.StoredNumber(test.field)));
      if (table.Row(test.field).type == FieldType::kText) return field.find(test.text) != std::string_view::npos;
      return Compare(ReadNumber(field), ReadNumber(test.text), test.comparison);
    }
  }
  return false;
}

// The scan keeps references to the layout and the test, so both must outlive it. The number wanted
// is read once here instead of for every record.
SearchScan::SearchScan(DataFile& data, const FieldTable& table, const RecordBuffer& layout, const SearchTest& test,
                       int64_t after, int64_t places, int block_records)
    : blocks_(data, places, block_records), layout_(layout), test_(test), next_(after + 1) {
  if (test.mode == SearchMode::kField) {
    field_ = layout.FieldViewPlace(table.StoredNumber(test.field));
    numeric_ = table.Row(test.field).type != FieldType::kText;
    wanted_ = ReadNumber(test.text);
  }
}

int64_t SearchScan::Next(RecordBuffer& buffer) {
  while (blocks_.Load(next_)) {
    const int64_t found = NextInBlock(next_);
    // Without a hit the walk jumps to End(), one past the block's last record, so the next Load
    // brings in the following block.
    next_ = found != 0 ? found + 1 : blocks_.End();
    if (found != 0) {
      std::memcpy(buffer.Bytes().data(), blocks_.Record(found), buffer.Bytes().size());
      return found;
    }
  }
  return 0;
}

bool SearchScan::Passes(const uint8_t* record) const {
  if (layout_.IsDeletedImage(record)) return false;
  if (test_.mode == SearchMode::kAll) return true;
  if (test_.mode == SearchMode::kAnywhere) return TextInSlots(layout_, record, test_.text);
  if (!numeric_) return ViewAt(record, field_).find(test_.text) != std::string_view::npos;
  return Compare(ReadNumber(ViewAt(record, field_)), wanted_, test_.comparison);
}

// The first record from `from` to the end of the current block that passes;
// 0 when none does.
int64_t SearchScan::NextInBlock(int64_t from) const {
  // An empty text takes the record-by-record way, where it is found in every live record.
  const bool text_test = test_.mode != SearchMode::kAll && !numeric_ && !test_.text.empty();
  if (text_test) return NextTextHit(from);
  for (int64_t r = from; r < blocks_.End(); ++r) {
    if (Passes(blocks_.Record(r))) return r;
  }
  return 0;
}

// The text looked for over the block's bytes in one go; each hit is then
// placed: it counts only inside one slot (anywhere) or inside the field, of
// a live record.
int64_t SearchScan::NextTextHit(int64_t from) const {
  const size_t length = static_cast<size_t>(layout_.Length());
  const size_t end = static_cast<size_t>(blocks_.End() - blocks_.First()) * length;
  const char* base = AsText({blocks_.Data(), end}).data();
  const std::string& text = test_.text;
  const bool in_field = test_.mode == SearchMode::kField;
  const size_t start_in_record = in_field ? static_cast<size_t>(field_.offset) : 0;
  // With records of 206 bytes, a block starting at record 1, from = 3 and a field at offset 10,
  // the search starts at 2 * 206 + 10 = 422. A hit at 430 gives index 2 and offset 18, which is
  // record 3.
  size_t pos = static_cast<size_t>(from - blocks_.First()) * length + start_in_record;
  // pos may have been moved past the end of the block; this test stops the loop before end - pos
  // could wrap round.
  while (pos + text.size() <= end) {
    const void* hit = ::memmem(base + pos, end - pos, text.data(), text.size());
    if (hit == nullptr) return 0;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - base);
    const size_t index = at / length, offset = at % length;
    const size_t next_record = (index + 1) * length + start_in_record;
    const int64_t number = blocks_.First() + static_cast<int64_t>(index);
    if (layout_.IsDeletedImage(blocks_.Record(number))) {
      pos = next_record;
    } else if (in_field) {
      const size_t field_start = static_cast<size_t>(field_.offset);
      const size_t field_end = field_start + static_cast<size_t>(field_.width);
      // The hit lies in front of the field, in a record reached by searching on from an earlier
      // one. The field itself may still hold the text, so the search resumes at its start.
      if (offset < field_start) {
        pos = index * length + field_start;
      } else if (offset + text.size() <= field_end) {
        return number;
      } else {
        pos = next_record;  // every later start in this record runs past the field too
      }
    } else if (offset + text.size() > length) {
      pos = next_record;  // runs into the next record
    } else {
      for (int slot = 1; slot <= layout_.SlotCount(); ++slot) {
        const View v = layout_.SlotPlace(slot);
        const size_t slot_start = static_cast<size_t>(v.offset), slot_end = slot_start + static_cast<size_t>(v.width);
        if (offset >= slot_start && offset + text.size() <= slot_end) return number;
      }
      // Only one byte on, not the text's length, because hits can overlap: for "aa" in "aaa" with
      // a slot ending after the first a, the second hit lies wholly in the next slot.
      pos = at + 1;  // runs from one slot into the next
    }
  }
  return 0;
}

// The buffer gives the layout and also receives the record, which works because the scan tests the
// block's bytes and not the buffer's. Each call sets up a new scan and loads its block again, so a
// long walk is cheaper with one SearchScan.
int64_t NextMatch(DataFile& data, RecordBuffer& buffer, const FieldTable& table, const SearchTest& test, int64_t after,
                  int64_t places) {
  return SearchScan(data, table, buffer, test, after, places).Next(buffer);
}

}  // namespace korvant
