#include "storage/index.h"

#include "core/coding.h"
#include "storage/data_file.h"
#include "core/field_table.h"

namespace korvant {

std::string KeyValue(std::string_view text) { return PadText(text, kKeyLength); }

std::string IndexStatusMessage(IndexStatus status) {
  switch (status) {
    case IndexStatus::kOk:
      return "";
    case IndexStatus::kNotFound:
      return "NOT FOUND";
    case IndexStatus::kDamaged:
      return "Index file KORVANT.ISI is damaged - nothing was changed";
    case IndexStatus::kFull:
      return "The catalogue is full (32,767 records) - record not added";
  }
  return "";
}

int16_t ReadLiveCount(Files& files) {
  // Read-only: neither file is created or written.
  OpenResult index = files.Open(kIndexFileName, OpenMode::kReadOnly);
  if (index.status != OpenStatus::kOk || index.file->Length() < kNodeLength) return 0;
  OpenResult map = files.Open(kMapFileName, OpenMode::kReadOnly);
  if (map.status != OpenStatus::kOk) return 0;
  uint8_t bytes[6] = {};
  map.file->ReadAt(0, std::span<uint8_t>(bytes, sizeof bytes));
  return DecodeInt16(bytes + 4);
}

}  // namespace korvant
