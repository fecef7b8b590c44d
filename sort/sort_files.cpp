#include "sort/sort_files.h"

#include <span>

#include "sort/sort_job.h"

namespace korvant {

FileBytes ReadSortInput(Files& files, const std::string& name,
                        const std::function<std::string(uint64_t size)>& check_size) {
  FileBytes result;
  // Looked at before it is opened: opening a pipe would wait for a writer.
  // (A pipe put in its place between the look and the open would still be
  // waited on: a race only someone in this folder can stage.)
  FileKind kind = files.Kind(name);
  if (kind != FileKind::kMissing && kind != FileKind::kRegular) {
    result.error = Printable(name) + ": not a plain file";
    return result;
  }
  OpenResult opened = files.Open(name, OpenMode::kReadOnly);
  if (opened.status != OpenStatus::kOk) {
    result.error = "cannot open " + Printable(name) + ": " + opened.message;
    return result;
  }
  try {
    const uint64_t size = static_cast<uint64_t>(opened.file->Length());
    result.error = check_size(size);
    if (!result.ok()) return result;
    result.bytes.resize(size);
    auto* data = reinterpret_cast<uint8_t*>(result.bytes.data());
    size_t done = opened.file->ReadAt(0, std::span<uint8_t>(data, size));
    // A file that changed length while it was read is refused, not half-read.
    uint8_t extra;
    if (done < size || opened.file->ReadAt(static_cast<int64_t>(size), std::span<uint8_t>(&extra, 1)) > 0) {
      result.bytes.clear();
      result.error = Printable(name) + ": changed while being read";
    }
  } catch (const FileError& e) {
    result.bytes.clear();
    result.error = "cannot read " + Printable(name) + ": " + e.reason();
  }
  return result;
}

}  // namespace korvant
