// The record buffer: the byte image of one data-file record, reached through
// a field view per stored field and up to eight slot views of at most 255
// bytes, laid out from a field table (a field never straddles two slots).
// Writing a view stores the text left-justified, blank-padded, cut to width.
// Layout: doc/files.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/field_table.h"

namespace korvant {

inline constexpr int kMaxSlots = 8;
inline constexpr int kMaxSlotWidth = 255;

struct View {
  int offset = 0;
  int width = 0;
};

class RecordBuffer {
 public:
  explicit RecordBuffer(const FieldTable& table);

  int Length() const { return static_cast<int>(bytes_.size()); }
  std::vector<uint8_t>& Bytes() { return bytes_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::string Text() const { return std::string(bytes_.begin(), bytes_.end()); }

  // Stored fields are numbered 1, 2, ... in table order, skipping display-only ones.
  int StoredCount() const { return static_cast<int>(field_views_.size()); }
  View FieldViewPlace(int stored) const { return field_views_[stored - 1]; }
  std::string FieldView(int stored) const;
  // The same bytes without a copy, valid while the buffer is.
  std::string_view FieldBytes(int stored) const {
    const View v = FieldViewPlace(stored);
    return AsText({bytes_.data() + v.offset, static_cast<size_t>(v.width)});
  }
  void SetFieldView(int stored, std::string_view text);

  int SlotCount() const { return slot_count_; }
  int SlotWidth(int slot) const { return slots_[slot - 1].width; }
  View SlotPlace(int slot) const { return slots_[slot - 1]; }
  std::string SlotView(int slot) const;
  void SetSlotView(int slot, std::string_view text);

  // Blank buffer: every byte zero (the deleted-record form).
  void Blank();
  // Is deleted: every byte of slot 1 is zero.
  bool IsDeleted() const { return IsDeletedImage(bytes_.data()); }
  // The same test on a record image of this layout held elsewhere (a block
  // of records read at once).
  bool IsDeletedImage(const uint8_t* record) const;

 private:
  std::vector<uint8_t> bytes_;
  std::vector<View> field_views_;
  View slots_[kMaxSlots];
  int slot_count_ = 0;
};

// The per-field working values of a program: field text 1..Count() and the
// numeric value (kept for numeric fields; 0 otherwise). Index 0 is unused.
struct FieldValues {
  explicit FieldValues(int count) : text(count + 1), numeric(count + 1, 0.0) {}
  std::vector<std::string> text;
  std::vector<double> numeric;
};

// Buffer to fields: each stored field's view into its field text (full
// length, trailing blanks kept; display-only fields keep their text), and
// the numeric value of each numeric field read from its text.
void BufferToFields(const FieldTable& table, const RecordBuffer& buffer, FieldValues& values);
// Fields to buffer: each stored field's text into its view.
void FieldsToBuffer(const FieldTable& table, const FieldValues& values, RecordBuffer& buffer);

}  // namespace korvant
