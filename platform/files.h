// File access in the program's terms: named files in the current folder
// (the data folder), read and written at byte offsets, their length, sync,
// an exclusive or shared lock, existence and kind, removal, renaming, a new
// name only where it is free, folders. Every call that makes, renames or
// links a name syncs the folder after it, so the name survives a power cut. Implemented by RealFiles (POSIX,
// files_real.cpp) and MemoryFiles (tests, platform/files_memory.h), which can
// also be told to fail or to stop as if killed after the Nth write.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korvant {

// A system failure on a file (disk full, write-protected, I/O error). There is
// no recovery for it in the program: it is passed up to app/, which gives the
// terminal back and ends with this message.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& name, const std::string& what)
      : std::runtime_error(name + ": " + what), name_(name), reason_(what) {}
  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }  // the system's words

 private:
  std::string name_;
  std::string reason_;
};

class File {
 public:
  virtual ~File() = default;
  virtual int64_t Length() = 0;
  // Reads up to bytes.size() bytes at offset; returns how many were read
  // (fewer at the end of the file). Throws FileError on a system failure.
  virtual size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) = 0;
  // Writes all bytes at offset, extending the file as needed.
  virtual void WriteAt(int64_t offset, std::span<const uint8_t> bytes) = 0;
  // Everything written so far is on disk when this returns.
  virtual void Sync() = 0;
};

enum class OpenMode {
  kReadWrite,   // created empty when missing
  kReadOnly,    // never created
  kTruncate,    // created or emptied, for writing
};

enum class OpenStatus { kOk, kMissing, kLocked, kFailed };

enum class FileKind { kMissing, kRegular, kFolder, kOther };  // kOther: a pipe, a device

struct OpenResult {
  OpenStatus status = OpenStatus::kFailed;
  std::unique_ptr<File> file;  // set when kOk
  std::string message;         // the system's words when not kOk
};

class Files {
 public:
  virtual ~Files() = default;
  // `lock`: hold an exclusive lock on the file while it is open; a file that
  // another process holds gives kLocked and is not touched (not created).
  // Never waits: anything but a regular file (a pipe, a device, a folder)
  // gives kFailed with "not a regular file (a pipe, a device or a folder)",
  // here and in OpenShared. An end signal during the open may end the
  // program there (TerminationRequested), as at a key wait.
  virtual OpenResult Open(const std::string& name, OpenMode mode, bool lock = false) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // Removing a missing file is not an error.
  virtual void Remove(const std::string& name) = 0;
  // Replaces `to` by `from` in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;

  // What `name` is, a symbolic link followed.
  virtual FileKind Kind(const std::string& name) = 0;
  // Makes `name` a new empty file open for writing, only where the name is
  // free: a name already taken (by anything, a dangling link too) gives
  // kFailed with the system's "File exists" and touches nothing.
  virtual OpenResult CreateNew(const std::string& name) = 0;
  // Gives the file `from` the further name `to` only where `to` is free;
  // false when it is taken (never overwritten). Throws FileError otherwise.
  virtual bool LinkNew(const std::string& from, const std::string& to) = 0;
  // Opens for reading with a shared lock, held while open: kLocked when
  // another holds the exclusive lock; readers do not shut each other out.
  virtual OpenResult OpenShared(const std::string& name) = 0;
  // Makes the folder `name`; false when the name is already taken.
  virtual bool MakeFolder(const std::string& name) = 0;
  // Whether `name` itself is a symbolic link (Kind looks through it).
  // Default: no backend of this kind has links.
  virtual bool IsLink(const std::string& /*name*/) { return false; }
  // Writes `bytes` into a file that exists and is not to be renamed over (a
  // device, a FIFO, a link): opened for writing only, never created,
  // emptied first where it has a length, written in order (a pipe has no
  // offsets). Returns "" or the system's words.
  virtual std::string WriteInPlace(const std::string& name, std::string_view bytes);
};

// Whole-file helpers over the interface.
std::string ReadWholeFile(Files& files, const std::string& name);  // "" when missing
// Writes in place: `name` is emptied, then written; not synced.
void WriteWholeFile(Files& files, const std::string& name, std::string_view bytes);
// Makes `name` hold exactly `bytes` or leaves it as it was: writes
// name + ".tmp" (made new, so never through a link planted under that name),
// syncs it and renames it over `name`. Returns "" or a one-line message,
// "cannot <step> <file>: <the system's words>"; no temporary is left behind.
std::string ReplaceWholeFile(Files& files, const std::string& name, std::string_view bytes);

}  // namespace korvant
