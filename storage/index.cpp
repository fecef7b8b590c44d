#include "storage/index.h"

#include "core/coding.h"
#include "core/field_table.h"
#include "storage/catalogue_files.h"
#include "storage/control_record.h"

namespace korvant {

std::string KeyValue(std::string_view text) { return PadText(text, kKeyLength); }

int16_t ReadLiveCount(Files& files) {
  // Read-only: neither file is created or written.
  OpenResult index = files.Open(kIndexFileName, OpenMode::kReadOnly);
  if (index.status != OpenStatus::kOk || index.file->Length() < kNodeLength) return 0;
  OpenResult map = files.Open(kMapFileName, OpenMode::kReadOnly);
  if (map.status != OpenStatus::kOk) return 0;
  ReservedBytes reserved;
  return ReadControlRecord(*map.file, reserved).live;
}

}  // namespace korvant
