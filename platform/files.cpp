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

std::string Files::WriteInPlace(const std::string& name, std::string_view bytes) {
  if (Kind(name) == FileKind::kMissing) return "No such file or directory";
  try {
    WriteWholeFile(*this, name, bytes);
  } catch (const FileError& e) {
    return e.reason();
  }
  return {};
}

std::string ReplaceWholeFile(Files& files, const std::string& name, std::string_view bytes) {
  const std::string temp = name + ".tmp";
  std::string step = "remove";
  try {
    // A left-over temporary (or a link planted under its name) goes first;
    // CreateNew then refuses anything put back in its place.
    files.Remove(temp);
    step = "create";
    OpenResult r = files.CreateNew(temp);
    if (r.status != OpenStatus::kOk) return "cannot create " + temp + ": " + r.message;
    step = "write";
    r.file->WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    step = "sync";
    r.file->Sync();
    r.file.reset();
    step = "rename";
    files.Rename(temp, name);
  } catch (const FileError& e) {
    std::string message = "cannot " + step + " " + temp + ": " + e.reason();
    if (step != "remove") {
      try {
        files.Remove(temp);
      } catch (const FileError&) {
      }
    }
    return message;
  }
  return {};
}

}  // namespace korvant
