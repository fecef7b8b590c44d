/*
 * Pads text into key values and strips the padding again, bounds the bytes each catalogue file may
 * hold, and reads the live count without loading the tree.
 */
#include "storage/index.h"

#include "core/coding.h"
#include "core/field_table.h"
#include "storage/catalogue_files.h"
#include "storage/control_record.h"

namespace korvant {

std::string KeyValue(std::string_view text) { return PadText(text, kKeyLength); }

std::string_view KeyText(std::string_view key) {
  while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.remove_suffix(1);
  // A view into the caller's bytes, valid only as long as they are.
  return key;
}

int64_t MostBytesHeld(const std::string& name, int record_length) {
  if (name == kIndexFileName) return kMaxIndexBytes;
  if (name == kMapFileName) return kMapRecordLength;
  return int64_t{kMaxNodes + 1} * record_length;
}

int16_t ReadLiveCount(Files& files) {
  // Read-only: neither file is created or written.
  std::unique_ptr<File> index, map;
  // An index file shorter than one node, say 29 bytes, counts as empty.
  if (!files.Open(kIndexFileName, OpenMode::kReadOnly, index).ok() || index->Length() < kNodeLength) return 0;
  if (!files.Open(kMapFileName, OpenMode::kReadOnly, map).ok()) return 0;
  ReservedBytes reserved;
  return ReadControlRecord(*map, reserved).live;
}

}  // namespace korvant
