// File access in the program's terms: named files in the current folder
// (the data folder), read and written at byte offsets, their length, sync,
// an exclusive or shared lock, existence and kind, removal, renaming, a new
// name only where it is free, folders. Every call that makes, renames or
// links a name syncs the folder after it, so the name survives a power cut.
// A call that fails says why with a Status (platform/status.h). Implemented
// by RealFiles (POSIX, files_real.cpp) and MemoryFiles (tests,
// platform/files_memory.h), which can also be told to fail or to stop as if
// killed after the Nth write; views over other files derive FilesWrapper.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace korvant {

// A failure on a file that no caller can recover from (a write failing
// half way through a save: disk full, write-protected, an I/O error), or one
// met where a caller has no way to go on: passed up to app/, which gives the
// terminal back and ends with the stderr line of the value it carries.
class FileError : public std::runtime_error {
 public:
  explicit FileError(Status status) : std::runtime_error(status.ForStderr()), status_(std::move(status)) {}
  // A kSystem failure: the file and the system's words.
  FileError(const std::string& name, const std::string& words) : FileError(Status::System(name, words)) {}
  const Status& status() const { return status_; }

 private:
  Status status_;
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
  kReadWrite,  // created empty when missing
  kReadOnly,   // never created
  kTruncate,   // created or emptied, for writing
};

enum class FileKind { kMissing, kRegular, kFolder, kOther };  // kOther: a pipe, a device

enum class LockKind { kShared, kExclusive };

// A lock taken by Files::LockFile, held until it is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Every call that can fail says so with a Status (platform/status.h), the
// file opened coming back in `out`, as LevelDB's Env does: one value, the
// same for every call and every backend, checked the same way everywhere.
class Files {
 public:
  virtual ~Files() = default;
  // `lock`: hold an exclusive lock on the file while it is open; a file that
  // another process holds gives kInUse and is not touched (not created). A
  // missing file opened kReadOnly gives kMissing. Never waits: anything but
  // a regular file (a pipe, a device, a folder) gives kNotRegular, here and
  // in OpenShared. An end signal during the open may end the program there
  // (TerminationRequested), as at a key wait.
  virtual Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) = 0;
  virtual bool Exists(const std::string& name) = 0;
  // Removing a missing file is not an error.
  virtual Status Remove(const std::string& name) = 0;
  // Replaces `to` by `from` in one step. A failure is about `from` when it
  // is not there, else about `to` (a folder in its place, say). A folder
  // that cannot be synced after the rename gives kNotSynced about `to`: the
  // rename stands.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;

  // What `name` is, a symbolic link followed.
  virtual FileKind Kind(const std::string& name) = 0;
  // Makes `name` a new empty file open for writing, only where the name is
  // free: a name already taken (by anything, a dangling link too) gives
  // kSystem with the system's "File exists" and touches nothing.
  virtual Status CreateNew(const std::string& name, std::unique_ptr<File>& out) = 0;
  // Gives the file `from` the further name `to` only where `to` is free;
  // false when it is taken (never overwritten). Throws FileError otherwise:
  // kNotSynced about `to` when the link was made but its folder could not
  // be synced after it.
  virtual bool LinkNew(const std::string& from, const std::string& to) = 0;
  // Opens for reading with a shared lock, held while open: kInUse when
  // another holds the exclusive lock; readers do not shut each other out.
  virtual Status OpenShared(const std::string& name, std::unique_ptr<File>& out) = 0;
  // Makes the folder `name`; false when the name is already taken. Throws
  // FileError on a system failure.
  virtual bool MakeFolder(const std::string& name) = 0;
  // The names in `folder` ("" is the current folder), in no order, without
  // "." and "..".
  virtual Status ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
  // Takes a lock of `kind` on `name`, a file kept for the lock alone: opened
  // without following a symbolic link (a link, or anything but a regular
  // file, in its place is refused), created empty when missing. Waits while
  // another holds a lock that excludes it: its holders keep it only for a
  // save or for reading the catalogue into memory. kMissing when the file
  // is not there and cannot be made (a folder that cannot be written).
  virtual Status LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) = 0;
  // Whether `name` itself is a symbolic link (Kind looks through it).
  // Default: no backend of this kind has links.
  virtual bool IsLink(const std::string& /*name*/) { return false; }
  // Writes `bytes` into a file that exists and is not to be renamed over (a
  // device, a FIFO, a link): opened for writing only, never created,
  // emptied first where it has a length, written in order (a pipe has no
  // offsets). Default: through Open and File, for backends of regular files.
  virtual Status WriteInPlace(const std::string& name, std::string_view bytes);
};

// Files that hand every call to other files (LevelDB's EnvWrapper): a view
// or a test double derives from it and overrides only what it changes, and
// no call can miss its way to the files underneath.
class FilesWrapper : public Files {
 public:
  explicit FilesWrapper(Files& base) : base_(base) {}
  Files& base() const { return base_; }

  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) override {
    return base_.Open(name, mode, out, lock);
  }
  bool Exists(const std::string& name) override { return base_.Exists(name); }
  Status Remove(const std::string& name) override { return base_.Remove(name); }
  Status Rename(const std::string& from, const std::string& to) override { return base_.Rename(from, to); }
  FileKind Kind(const std::string& name) override { return base_.Kind(name); }
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override { return base_.CreateNew(name, out); }
  bool LinkNew(const std::string& from, const std::string& to) override { return base_.LinkNew(from, to); }
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override {
    return base_.OpenShared(name, out);
  }
  bool MakeFolder(const std::string& name) override { return base_.MakeFolder(name); }
  Status ListFolder(const std::string& folder, std::vector<std::string>& names) override {
    return base_.ListFolder(folder, names);
  }
  Status LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) override {
    return base_.LockFile(name, kind, out);
  }
  bool IsLink(const std::string& name) override { return base_.IsLink(name); }
  Status WriteInPlace(const std::string& name, std::string_view bytes) override {
    return base_.WriteInPlace(name, bytes);
  }

 private:
  Files& base_;
};

// Whole-file helpers over the interface. ReadWholeFile gives "" for a
// missing file and throws FileError when the file cannot be read.
std::string ReadWholeFile(Files& files, const std::string& name);
// Writes in place: `name` is emptied, then written; not synced. Throws
// FileError.
void WriteWholeFile(Files& files, const std::string& name, std::string_view bytes);
// The temporary name ReplaceWholeFile and PlaceNewFile write `name` under:
// name + ".tmp".
std::string TemporaryName(const std::string& name);
// Makes `name` hold exactly `bytes` or leaves it as it was: writes
// name + ".tmp" (made new, so never through a link planted under that name),
// syncs it and renames it over `name`. A failure names the file it is
// about (the temporary, or `name` for the rename); no temporary is left
// behind.
Status ReplaceWholeFile(Files& files, const std::string& name, std::string_view bytes);
// Makes `name` hold exactly `bytes` where the name is free, replacing
// nothing: writes name + ".tmp" as ReplaceWholeFile does, then links it to
// `name` (Files::LinkNew), so that `name` is there whole or not at all.
// `placed` says whether `name` is this file now; a name taken meanwhile is
// left as it is (placed false, ok). No temporary is left behind.
Status PlaceNewFile(Files& files, const std::string& name, std::string_view bytes, bool& placed);

}  // namespace korvant
