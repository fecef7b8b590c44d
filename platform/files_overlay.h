// Files whose writes stay in memory: a read sees the real file under the
// writes made to it so far, and nothing on disk is ever created, written,
// renamed or removed. A catalogue opened through it runs the program's
// repairs at open in memory only, and a dry run can make its saves there:
// what export, check and import --dry-run use. The data file's exclusive
// lock becomes a shared one, so readers do not shut each other out and a
// running program (which holds the exclusive lock) shuts them out.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/files.h"

namespace korvant {

class OverlayFiles : public Files {
 public:
  explicit OverlayFiles(Files& base) : base_(base) {}

  // A missing file opens as an empty one that exists only here (kReadOnly
  // still reports it missing). A file opened twice shares its overlay.
  OpenResult Open(const std::string& name, OpenMode mode, bool lock = false) override;
  bool Exists(const std::string& name) override { return base_.Exists(name); }
  FileKind Kind(const std::string& name) override { return base_.Kind(name); }
  OpenResult OpenShared(const std::string& name) override { return Open(name, OpenMode::kReadOnly, true); }
  // Changes of names are refused: they would reach the disk.
  void Remove(const std::string& name) override;
  void Rename(const std::string& from, const std::string& to) override;
  OpenResult CreateNew(const std::string& name) override;
  bool LinkNew(const std::string& from, const std::string& to) override;
  bool MakeFolder(const std::string& name) override;

  struct Image;  // one file's bytes once written to, and the real file under them

 private:
  Files& base_;
  std::map<std::string, std::shared_ptr<Image>> images_;
};

}  // namespace korvant
