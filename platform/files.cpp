#include "platform/files.h"

#include <functional>

#include "core/bytes.h"
#include "platform/input.h"

namespace korvant {

std::string ReadWholeFile(Files& files, const std::string& name) {
  std::unique_ptr<InputFile> input;
  const Status opened = InputFile::Open(files, name, input);
  if (opened.kind() == Status::Kind::kMissing) return {};
  if (!opened.ok()) throw FileError(opened);
  std::string bytes;
  if (Status read = input->ReadToEnd(bytes); !read.ok()) throw FileError(read);
  return bytes;
}

void WriteWholeFile(Files& files, const std::string& name, std::string_view bytes) {
  std::unique_ptr<File> file;
  if (Status opened = files.Open(name, OpenMode::kTruncate, file); !opened.ok()) throw FileError(opened);
  file->WriteAt(0, AsBytes(bytes));
}

Status Files::WriteInPlace(const std::string& name, std::string_view bytes) {
  if (Kind(name) == FileKind::kMissing) return Status::Missing(name);
  try {
    WriteWholeFile(*this, name, bytes);
  } catch (const FileError& e) {
    return e.status();
  }
  return {};
}

namespace {

// `bytes` written whole and synced under `temp`, made new; then `into_place`
// gives it its name. The temporary is removed after a failure, and after
// `into_place` when that leaves it (a link does, a rename does not).
Status ThroughTemporary(Files& files, const std::string& temp, std::string_view bytes,
                        const std::function<Status()>& into_place) {
  // A left-over temporary (or a link planted under its name) goes first;
  // CreateNew then refuses anything put back in its place.
  if (Status removed = files.Remove(temp); !removed.ok()) return removed;
  std::unique_ptr<File> file;
  if (Status made = files.CreateNew(temp, file); !made.ok()) return made;
  Status failed;
  try {
    file->WriteAt(0, AsBytes(bytes));
    file->Sync();
    file.reset();
    failed = into_place();
  } catch (const FileError& e) {
    failed = e.status();
  }
  file.reset();
  if (files.Kind(temp) != FileKind::kMissing) (void)files.Remove(temp);  // the failure said is the first one
  return failed;
}

}  // namespace

std::string TemporaryName(const std::string& name) { return name + ".tmp"; }

Status ReplaceWholeFile(Files& files, const std::string& name, std::string_view bytes) {
  const std::string temp = TemporaryName(name);
  return ThroughTemporary(files, temp, bytes, [&] { return files.Rename(temp, name); });
}

Status PlaceNewFile(Files& files, const std::string& name, std::string_view bytes, bool& placed) {
  const std::string temp = TemporaryName(name);
  placed = false;
  return ThroughTemporary(files, temp, bytes, [&] {
    try {
      placed = files.LinkNew(temp, name);
    } catch (const FileError& e) {
      placed = e.status().kind() == Status::Kind::kNotSynced;  // linked, the folder unsynced
      return e.status();
    }
    return Status();
  });
}

}  // namespace korvant
