#include "platform/files.h"

namespace korvant {

std::string ReadWholeFile(Files& files, const std::string& name) {
  OpenResult r = files.Open(name, OpenMode::kReadOnly);
  if (r.status == OpenStatus::kMissing) return {};
  if (r.status != OpenStatus::kOk) throw FileError(name, r.message);
  std::string bytes(static_cast<size_t>(r.file->Length()), '\0');
  size_t n = r.file->ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  bytes.resize(n);
  return bytes;
}

void WriteWholeFile(Files& files, const std::string& name, std::string_view bytes) {
  OpenResult r = files.Open(name, OpenMode::kTruncate);
  if (r.status != OpenStatus::kOk) throw FileError(name, r.message);
  r.file->WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace korvant
