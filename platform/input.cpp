#include "platform/input.h"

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

Status StringInput::Read(std::string& chunk) {
  chunk = bytes_.substr(at_, kInputChunk);
  at_ += chunk.size();
  return {};
}

Status ReadToEnd(Input& input, std::string& bytes) {
  std::string chunk;
  for (;;) {
    if (Status read = input.Read(chunk); !read.ok()) return read;
    if (chunk.empty()) return {};
    bytes += chunk;
  }
}

}  // namespace korvant
