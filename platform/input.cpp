/*
 * Reads a file or a string in memory forward from a cursor, `at_`, which moves only by the bytes a
 * read gave. A FileError thrown by the file comes back as a Status, with the cursor unmoved.
 * Reading to the end finishes in one shared loop over the virtual Read.
 */
#include "platform/input.h"

#include <algorithm>

#include "core/bytes.h"

namespace korvant {

Status InputFile::Open(Files& files, const std::string& name, std::unique_ptr<InputFile>& out) {
  // Looked at before it is opened: a device is not even opened.
  const FileKind kind = files.Kind(name);
  if (kind == FileKind::kFolder || kind == FileKind::kOther) return Status::NotRegular(name);
  std::unique_ptr<File> file;
  if (Status opened = files.Open(name, OpenMode::kReadOnly, file); !opened.ok()) return opened;
  out.reset(new InputFile(name, std::move(file)));
  return {};
}

Status InputFile::Read(std::string& chunk) {
  chunk.resize(kInputChunk);
  try {
    chunk.resize(file_->ReadAt(at_, AsBytes(chunk)));
  } catch (const FileError& e) {
    chunk.clear();
    return e.status();
  }
  at_ += static_cast<int64_t>(chunk.size());
  return {};
}

Status InputFile::ReadUpTo(size_t most, std::string& bytes) {
  const size_t start = bytes.size();
  try {
    bytes.resize(start + most);
    const size_t got = file_->ReadAt(at_, AsBytes(bytes).subspan(start));
    bytes.resize(start + got);
    at_ += static_cast<int64_t>(got);
  } catch (const FileError& e) {
    // Takes off the room added for this read, so `bytes` is again what the caller passed in.
    bytes.resize(start);
    return e.status();
  }
  return {};
}

Status InputFile::ReadToEnd(std::string& bytes) {
  // A file is read whole at once (the catalogue's are a few megabytes);
  // what it grew by meanwhile follows in chunks.
  int64_t length = 0;
  try {
    length = file_->Length();
  } catch (const FileError& e) {
    return e.status();
  }
  // A file now shorter than `at_` gives 0 here; a negative difference cast to size_t would ask for
  // a huge buffer.
  if (Status read = ReadUpTo(static_cast<size_t>(std::max<int64_t>(length - at_, 0)), bytes); !read.ok()) return read;
  return Input::ReadToEnd(bytes);
}

Status StringInput::Read(std::string& chunk) {
  if (at_ >= fail_at_) {
    chunk.clear();
    return why_;
  }
  // With "abcdef" failing at 3, this gives "abc" and the next call fails.
  chunk = bytes_.substr(at_, std::min(kInputChunk, fail_at_ - at_));
  at_ += chunk.size();
  return {};
}

Status Input::ReadToEnd(std::string& bytes) {
  std::string chunk;
  for (;;) {
    if (Status read = Read(chunk); !read.ok()) return read;
    if (chunk.empty()) return {};
    bytes += chunk;
  }
}

}  // namespace korvant
