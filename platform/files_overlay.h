// Files whose writes stay in memory: a read sees the real file under the
// writes made to it so far (and reads no more of it than it is asked for),
// and nothing on disk is ever created, written, renamed or removed. A
// catalogue opened through it runs the program's repairs at open in memory
// only, and its saves are made there: what export, check and import use.
// No file is locked through it: the data file's lock is asked for and not
// taken (a reader runs beside the program, kept from half a save by the
// save lock, which it takes itself), and an exclusive LockFile is one over
// nothing (the saves made here reach no disk).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/files.h"

namespace korvant {

class OverlayFiles : public FilesWrapper {
 public:
  explicit OverlayFiles(Files& base) : FilesWrapper(base) {}

  // A missing file opens as an empty one that exists only here (kReadOnly
  // still reports it missing). A file opened twice shares its overlay.
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) override;
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override {
    return Open(name, OpenMode::kReadOnly, out);
  }
  Status LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) override;
  // Reads every file opened so far into memory, as far as most(its name)
  // bytes: from here on nothing below that is read from the files
  // underneath.
  void KeepAll(const std::function<int64_t(const std::string&)>& most);
  // Changes of names are refused: they would reach the disk.
  Status Remove(const std::string& name) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override;
  bool LinkNew(const std::string& from, const std::string& to) override;
  bool MakeFolder(const std::string& name) override;
  // Written into the overlay, as any other write here.
  Status WriteInPlace(const std::string& name, std::string_view bytes) override {
    return Files::WriteInPlace(name, bytes);
  }

  struct Image;  // one file's bytes once written to, and the real file under them

 private:
  std::map<std::string, std::shared_ptr<Image>> images_;
};

}  // namespace korvant
