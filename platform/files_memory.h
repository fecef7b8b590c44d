// Files kept in memory, for tests. Faithful to the real ones (lengths,
// short reads at the end, extension by writes past the end) and able to stage
// failures: a named file that cannot be opened, a folder that cannot be
// synced after a rename or link, and a crash after the Nth write or just
// after the Nth rename or link (every later write, rename and link throws
// SimulatedCrash and changes nothing), which is how the write-order tests
// stop a save half way.
//
// Two kinds of crash. kProcessKilled: every write made stays, as the system
// keeps what a killed process wrote. kPowerCut: at the crash every file goes
// back to its image at its last Sync, so only synced bytes survive (the
// fault-injection idea of keeping, per file, the synced image beside the
// unsynced writes). The model of the folder itself: creating a file (an
// Open that creates it), Remove, Rename and LinkNew are durable at once, as
// if the folder were synced after each; a file created and never synced
// comes back empty; a renamed or linked file takes its synced image with it,
// so a power cut just after a rename leaves under the new name only the
// bytes synced before it; emptying a file by OpenMode::kTruncate is a change
// of its bytes like a write, undone by a power cut before its sync.
// SetBytes stands for files already on disk: synced. The log (Log()) names
// each write, sync, rename, link, removal and lock in order.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace korvant {

class SimulatedCrash : public std::runtime_error {
 public:
  SimulatedCrash() : std::runtime_error("simulated crash") {}
};

class MemoryFiles : public Files {
 public:
  // A folder's name opens as kNotRegular, as on disk.
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) override;
  bool Exists(const std::string& name) override;
  Status Remove(const std::string& name) override;
  // Over a folder: kNotRegular, about `to`.
  Status Rename(const std::string& from, const std::string& to) override;

  // Direct access for tests.
  std::string Bytes(const std::string& name) const;
  void SetBytes(const std::string& name, std::string bytes);
  bool Has(const std::string& name) const { return data_.count(name) > 0; }

  // Staging failures: an open of `name` gives kSystem with `message`.
  void FailOpen(const std::string& name, std::string message = "Permission denied");
  // Remove of `name` gives kSystem with `message`; the file stays.
  void FailRemove(const std::string& name, std::string message = "Permission denied") {
    fail_remove_[name] = std::move(message);
  }
  // A rename or link to `name` is made, and then gives kNotSynced (LinkNew
  // throws it) with `words`, as when the folder's sync after it fails.
  void FailFolderSync(const std::string& name, std::string words = "Input/output error") {
    fail_folder_sync_[name] = std::move(words);
  }
  void LockByOtherProcess(const std::string& name) { foreign_locks_.insert(name); }
  enum class Crash { kProcessKilled, kPowerCut };
  // After `n` more successful writes every write throws SimulatedCrash;
  // a negative n switches the crash off. With kPowerCut the first write that
  // throws also drops every unsynced write first.
  void CrashAfterWrites(int n, Crash kind = Crash::kProcessKilled) {
    writes_left_ = n;
    crash_ = kind;
    if (n < 0) crashed_ = false;
  }
  // After `n` more renames or links the next one is made and the crash
  // comes just after it: it throws SimulatedCrash (with kPowerCut every
  // unsynced write dropped first), and so does every later write, rename
  // and link. A negative n switches the crash off.
  void CrashJustAfterRename(int n, Crash kind = Crash::kProcessKilled) {
    renames_left_ = n;
    crash_ = kind;
    if (n < 0) crashed_ = false;
  }
  bool Crashed() const { return crashed_; }
  // A power cut now: every file goes back to its last synced image.
  void LoseUnsyncedWrites();
  int WriteCount() const { return write_count_; }
  int SyncCount() const { return sync_count_; }
  // "write NAME", "sync NAME", "rename FROM TO", "link FROM TO", "remove
  // NAME", "lock shared|exclusive NAME" and "unlock NAME", in order, for
  // order checks.
  const std::vector<std::string>& Log() const { return log_; }

 private:
  friend class MemoryFile;
  void CountWrite(const std::string& name);
  // Before a rename or link: refused once crashed. After it: the crash
  // when it is the one, else a folder sync staged to fail.
  void BeforeNameChange() const;
  Status AfterNameChange(const std::string& to);

  struct Stored {
    std::string bytes;   // what a read sees
    std::string synced;  // what a power cut leaves
  };
  std::map<std::string, std::shared_ptr<Stored>> data_;
  std::map<std::string, std::string> fail_open_;
  std::map<std::string, std::string> fail_remove_;
  std::map<std::string, std::string> fail_folder_sync_;
  std::set<std::string> foreign_locks_;
  std::set<std::string> own_locks_;
  int writes_left_ = -1;
  int renames_left_ = -1;
  bool crashed_ = false;
  Crash crash_ = Crash::kProcessKilled;
  int write_count_ = 0;
  int sync_count_ = 0;
  std::vector<std::string> log_;

 public:
  FileKind Kind(const std::string& name) override;
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override;
  // The two names share the bytes, as a hard link does.
  bool LinkNew(const std::string& from, const std::string& to) override;
  // Refused while this or another process holds the exclusive lock; a shared
  // holder does not shut out a later exclusive one here.
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override;
  bool MakeFolder(const std::string& name) override;
  // The files and folders whose names are `folder` + "/" + one more part
  // ("" or "." the current folder: the names without a "/").
  Status ListFolder(const std::string& folder, std::vector<std::string>& names) override;
  bool HasFolder(const std::string& name) const { return folders_.count(name) > 0; }
  // Logged as "lock shared NAME" or "lock exclusive NAME", and "unlock NAME"
  // when released. One process holds them all, so a lock that would have
  // to wait would wait forever: it throws std::logic_error. A name staged
  // by FailOpen gives kMissing while it is not there (it cannot be made),
  // else its failure.
  Status LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) override;
  // The lock held on `name` now: exclusive, shared or none (nullopt).
  std::optional<LockKind> LockHeld(const std::string& name) const;

 private:
  friend class MemoryLock;
  struct Held {
    int shared = 0;
    bool exclusive = false;
  };
  std::set<std::string> folders_;
  std::map<std::string, Held> held_;
};

}  // namespace korvant
