#include "storage/index.h"

#include "core/coding.h"
#include "core/field_table.h"
#include "storage/catalogue_files.h"
#include "storage/control_record.h"

namespace korvant {

std::string KeyValue(std::string_view text) { return PadText(text, kKeyLength); }

std::string IndexStatusMessage(IndexStatus status) {
  switch (status) {
    case IndexStatus::kOk:
      return "";
    case IndexStatus::kNotFound:
      return "NOT FOUND";
    case IndexStatus::kDamaged:
      return "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild";
    case IndexStatus::kFull:
      return "The catalogue is full (32,767 records) - record not added";
  }
  return "";
}

int16_t ReadLiveCount(Files& files) {
  // Read-only: neither file is created or written.
  std::unique_ptr<File> index, map;
  if (!files.Open(kIndexFileName, OpenMode::kReadOnly, index).ok() || index->Length() < kNodeLength) return 0;
  if (!files.Open(kMapFileName, OpenMode::kReadOnly, map).ok()) return 0;
  ReservedBytes reserved;
  return ReadControlRecord(*map, reserved).live;
}

}  // namespace korvant
