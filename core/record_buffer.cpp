/*
 * Lays the stored fields of a table out as one run of bytes and copies text between that run and
 * the fields. The constructor fixes the places of fields and slots once; the accessors then only
 * look them up, so field and slot views are two windows on the same bytes. BufferToFields and
 * FieldsToBuffer walk the table and translate its field numbers to stored numbers.
 */
#include "core/record_buffer.h"

#include <algorithm>
#include <stdexcept>

#include "core/coding.h"
#include "core/number.h"

namespace korvant {

RecordBuffer::RecordBuffer(const FieldTable& table) {
  // A field opens the next slot when it would make the current one pass 255
  // bytes, so no field straddles two slots.
  int widths[kMaxSlots] = {};
  int k = 0;
  for (int i = 1; i <= table.Count(); ++i) {
    if (!table.IsStored(i)) continue;
    const int length = table.Row(i).length;
    // With 200 bytes in the slot, a field of 60 would make 260, so it starts the next slot at
    // offset 200 and the first slot stays at 200.
    if (widths[k] + length > kMaxSlotWidth) {
      // Checked in every build: a table past eight slots would write beyond them.
      if (++k >= kMaxSlots || length > kMaxSlotWidth)
        throw std::length_error("the record buffer holds at most eight slots of 255 bytes");
    }
    // Only the last slot grows, so the sum of the widths so far is the end of the previous field:
    // fields follow each other without gaps, across slots too.
    int offset = 0;
    for (int s = 0; s <= k; ++s) offset += widths[s];
    field_views_.push_back(View{offset, length});
    widths[k] += length;
  }
  // `k` is 0 both for one slot and for none, so a table without stored fields needs its own case.
  slot_count_ = field_views_.empty() ? 0 : k + 1;
  int offset = 0;
  for (int s = 0; s < kMaxSlots; ++s) {
    slots_[s] = View{offset, widths[s]};
    offset += widths[s];
  }
  // `offset` has now passed all slots and is the record length. The bytes start as blanks, not as
  // the zeros that mark a deleted record.
  bytes_.assign(static_cast<size_t>(offset), ' ');
}

std::string RecordBuffer::FieldView(int stored) const {
  const View v = FieldViewPlace(stored);
  return std::string(bytes_.begin() + v.offset, bytes_.begin() + v.offset + v.width);
}

void RecordBuffer::SetFieldView(int stored, std::string_view text) {
  const View v = FieldViewPlace(stored);
  PutText(bytes_.data() + v.offset, static_cast<size_t>(v.width), text);
}

std::string RecordBuffer::SlotView(int slot) const {
  const View v = slots_[slot - 1];
  return std::string(bytes_.begin() + v.offset, bytes_.begin() + v.offset + v.width);
}

void RecordBuffer::SetSlotView(int slot, std::string_view text) {
  const View v = slots_[slot - 1];
  PutText(bytes_.data() + v.offset, static_cast<size_t>(v.width), text);
}

void RecordBuffer::Blank() { std::fill(bytes_.begin(), bytes_.end(), uint8_t{0}); }

// Only the width of slot 1 is read from `record`, so bytes in later slots do not affect the
// answer.
bool RecordBuffer::IsDeletedImage(const uint8_t* record) const {
  const View v = slots_[0];
  return AllZero(record + v.offset, static_cast<size_t>(v.width));
}

void BufferToFields(const FieldTable& table, const RecordBuffer& buffer, FieldValues& values) {
  for (int i = 1; i <= table.Count(); ++i) {
    if (!table.IsStored(i)) continue;  // a display-only field keeps its text
    values.text[i] = buffer.FieldView(table.StoredNumber(i));
    // Text without a number, the overflow marker included, gives 0 here.
    if (table.Row(i).type == FieldType::kNumeric) values.numeric[i] = ReadNumber(values.text[i]);
  }
}

// Only the texts are written: a changed numeric value reaches the record only once its text has
// been renewed.
void FieldsToBuffer(const FieldTable& table, const FieldValues& values, RecordBuffer& buffer) {
  for (int i = 1; i <= table.Count(); ++i) {
    if (!table.IsStored(i)) continue;
    buffer.SetFieldView(table.StoredNumber(i), values.text[i]);
  }
}

}  // namespace korvant
