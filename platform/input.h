// An input read from its start to its end, chunk by chunk (LevelDB's
// SequentialFile): what the programs take in, one reader for them all: a
// CSV file to import, a printer file to render, the sort program's files,
// the start-up text, and standard input (platform/streams.h). A read that
// fails is a result of its own, never taken for the end of the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace korvant {

// The most bytes one Read gives.
inline constexpr size_t kInputChunk = 1 << 16;

class Input {
 public:
  virtual ~Input() = default;
  // The next bytes (1 to kInputChunk of them) in `chunk`, replacing what it
  // held; an empty chunk at the end. A failed read gives a Status that is
  // not ok (and leaves `chunk` empty).
  virtual Status Read(std::string& chunk) = 0;
  // Appends everything from here to the end to `bytes`; the first failed
  // read ends it and is returned (what came before it stays). By default
  // chunk by chunk.
  virtual Status ReadToEnd(std::string& bytes);
};

// A file as an input.
class InputFile : public Input {
 public:
  // Opens `name` for reading: kMissing when it is not there, kNotRegular
  // for a folder, a pipe or a device (looked at first, never opened, so
  // never waited on), or why Files::Open refused it.
  static Status Open(Files& files, const std::string& name, std::unique_ptr<InputFile>& out);

  Status Read(std::string& chunk) override;
  // Appends up to `most` bytes from here to `bytes` in one go: fewer only at
  // the end of the file.
  Status ReadUpTo(size_t most, std::string& bytes);
  // What its length says in one go, then on to the end in chunks.
  Status ReadToEnd(std::string& bytes) override;
  // Its length now (it may change while it is read). Throws FileError.
  int64_t Length() { return file_->Length(); }

 private:
  InputFile(std::string name, std::unique_ptr<File> file) : name_(std::move(name)), file_(std::move(file)) {}
  std::string name_;
  std::unique_ptr<File> file_;
  int64_t at_ = 0;
};

// Bytes held in memory as an input (standard input in tests).
class StringInput : public Input {
 public:
  explicit StringInput(std::string bytes = {}) : bytes_(std::move(bytes)) {}
  Status Read(std::string& chunk) override;
  // The bytes before `at` are read as they are; every read from there on
  // fails with `why` (a device that gives up part way).
  void FailAt(size_t at, Status why) {
    fail_at_ = at;
    why_ = std::move(why);
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
  size_t fail_at_ = std::string::npos;
  Status why_;
};

}  // namespace korvant
