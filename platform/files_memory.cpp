/*
 * Keeps a small file system in maps, where each name leads to a shared Stored with its current and
 * its synced bytes. Open files and linked names hold that same Stored, so a change through one
 * shows in the others. Writes pass through CountWrite, renames and links through BeforeNameChange
 * and AfterNameChange, and there the staged crashes strike. Locks from Open and locks from
 * LockFile are kept in separate sets of state and do not see each other.
 */
#include "platform/files_memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace korvant {

// An open handle. It shares ownership of the bytes, so it still reads and writes them after the
// name is removed or renamed, but it holds the owner by reference and must not outlive it.
class MemoryFile : public File {
 public:
  MemoryFile(MemoryFiles& owner, std::string name, std::shared_ptr<MemoryFiles::Stored> stored, bool locked)
      : owner_(owner), name_(std::move(name)), stored_(std::move(stored)), locked_(locked) {}
  ~MemoryFile() override {
    // The lock lasts as long as the handle: until this runs, another locked Open of the name gives
    // kInUse.
    if (locked_) owner_.own_locks_.erase(name_);
  }

  int64_t Length() override { return static_cast<int64_t>(stored_->bytes.size()); }

  size_t ReadAt(int64_t offset, std::span<uint8_t> out) override {
    const std::string& bytes = stored_->bytes;
    if (offset < 0 || static_cast<size_t>(offset) >= bytes.size()) return 0;
    // Cuts the read at the end of the file: with 10 bytes, offset 8 and room for 4, it returns 2.
    size_t n = std::min(out.size(), bytes.size() - static_cast<size_t>(offset));
    std::memcpy(out.data(), bytes.data() + offset, n);
    return n;
  }

  void WriteAt(int64_t offset, std::span<const uint8_t> in) override {
    // Counted before the bytes are touched, so a write that throws here adds nothing to the file.
    owner_.CountWrite(name_);
    std::string& bytes = stored_->bytes;
    size_t end = static_cast<size_t>(offset) + in.size();
    // Only ever grows the file, filling a gap with zeros: 2 bytes written at offset 5 of a 3-byte
    // file make it 7 long, with zeros at 3 and 4.
    if (bytes.size() < end) bytes.resize(end, '\0');
    std::memcpy(bytes.data() + offset, in.data(), in.size());
  }

  void Sync() override {
    stored_->synced = stored_->bytes;
    ++owner_.sync_count_;
    owner_.log_.push_back("sync " + name_);
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
  std::shared_ptr<MemoryFiles::Stored> stored_;
  bool locked_;
};

// Counts down to the staged crash: with 2 writes left, two pass (2, 1, 0) and the third throws. A
// negative count never reaches zero, so it sets no limit.
void MemoryFiles::CountWrite(const std::string& name) {
  if (crashed_) throw SimulatedCrash();
  if (writes_left_ == 0) {
    crashed_ = true;
    if (crash_ == Crash::kPowerCut) LoseUnsyncedWrites();
    throw SimulatedCrash();
  }
  if (writes_left_ > 0) --writes_left_;
  ++write_count_;
  log_.push_back("write " + name);
}

Status MemoryFiles::Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) {
  // The refusals come before the file is created, emptied or locked, so a failed open changes
  // nothing.
  if (auto it = fail_open_.find(name); it != fail_open_.end()) return Status::System(name, it->second);
  if (folders_.count(name)) return Status::NotRegular(name);
  if (lock && (foreign_locks_.count(name) || own_locks_.count(name))) return Status::InUse(name);
  auto it = data_.find(name);
  if (it == data_.end()) {
    if (mode == OpenMode::kReadOnly) return Status::Missing(name);
    it = data_.emplace(name, std::make_shared<Stored>()).first;
  } else if (mode == OpenMode::kTruncate) {
    // The synced image is left alone, which is what lets a power cut bring the old contents back.
    it->second->bytes.clear();
  }
  if (lock) own_locks_.insert(name);
  out = std::make_unique<MemoryFile>(*this, name, it->second, lock);
  return {};
}

bool MemoryFiles::Exists(const std::string& name) { return data_.count(name) > 0; }

Status MemoryFiles::Remove(const std::string& name) {
  if (auto it = fail_remove_.find(name); it != fail_remove_.end()) return Status::System(name, it->second);
  if (data_.erase(name) > 0) log_.push_back("remove " + name);
  return {};
}

void MemoryFiles::BeforeNameChange() const {
  if (crashed_) throw SimulatedCrash();
}

// Runs once the name has changed in data_, so a crash thrown here leaves the new name standing.
// With a count of 0 the very next rename or link is the one that crashes.
Status MemoryFiles::AfterNameChange(const std::string& to) {
  if (renames_left_ == 0) {
    crashed_ = true;
    if (crash_ == Crash::kPowerCut) LoseUnsyncedWrites();
    throw SimulatedCrash();
  }
  if (renames_left_ > 0) --renames_left_;
  if (auto it = fail_folder_sync_.find(to); it != fail_folder_sync_.end()) return Status::NotSynced(to, it->second);
  return {};
}

Status MemoryFiles::Rename(const std::string& from, const std::string& to) {
  BeforeNameChange();
  auto it = data_.find(from);
  if (it == data_.end()) return Status::Missing(from);
  if (folders_.count(to)) return Status::NotRegular(to);
  // Moves the pointer, not the bytes: a handle open on the file formerly at `to` keeps that file's
  // contents.
  data_[to] = it->second;
  data_.erase(it);
  log_.push_back("rename " + from + " " + to);
  return AfterNameChange(to);
}

std::string MemoryFiles::Bytes(const std::string& name) const {
  auto it = data_.find(name);
  return it == data_.end() ? std::string() : it->second->bytes;
}

void MemoryFiles::SetBytes(const std::string& name, std::string bytes) {
  // A fresh Stored rather than an overwrite, so open handles and other linked names keep the old
  // bytes.
  auto stored = std::make_shared<Stored>();
  stored->synced = bytes;
  stored->bytes = std::move(bytes);
  data_[name] = std::move(stored);
}

void MemoryFiles::LoseUnsyncedWrites() {
  // Open handles share these objects, so they see the rolled-back bytes too.
  for (auto& [name, stored] : data_) stored->bytes = stored->synced;
}

void MemoryFiles::FailOpen(const std::string& name, std::string message) { fail_open_[name] = std::move(message); }

FileKind MemoryFiles::Kind(const std::string& name) {
  if (data_.count(name)) return FileKind::kRegular;
  if (folders_.count(name)) return FileKind::kFolder;
  return FileKind::kMissing;
}

Status MemoryFiles::CreateNew(const std::string& name, std::unique_ptr<File>& out) {
  // With the name known to be free, Open below takes its creating branch and cannot open existing
  // contents.
  if (Kind(name) != FileKind::kMissing) return Status::System(name, "File exists");
  return Open(name, OpenMode::kReadWrite, out);
}

bool MemoryFiles::LinkNew(const std::string& from, const std::string& to) {
  BeforeNameChange();
  auto it = data_.find(from);
  if (it == data_.end()) throw FileError(to, "No such file or directory");
  if (Kind(to) != FileKind::kMissing) return false;
  data_.emplace(to, it->second);
  log_.push_back("link " + from + " " + to);
  // The link is already in data_ when this throws; PlaceNewFile relies on that when it counts
  // kNotSynced as placed.
  if (Status after = AfterNameChange(to); !after.ok()) throw FileError(after);
  return true;
}

Status MemoryFiles::OpenShared(const std::string& name, std::unique_ptr<File>& out) {
  // Checked here because Open looks at locks only when asked to take one.
  if (foreign_locks_.count(name) || own_locks_.count(name)) return Status::InUse(name);
  return Open(name, OpenMode::kReadOnly, out);
}

Status MemoryFiles::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  // "." becomes the empty prefix, and trailing slashes go, though a lone "/" stays.
  std::string prefix = folder == "." ? "" : folder;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (!prefix.empty() && !folders_.count(prefix)) {
    // A folder that holds files counts even when it was never made here.
    bool holds = false;
    for (const auto& [name, stored] : data_) holds = holds || name.rfind(prefix + "/", 0) == 0;
    if (!holds) return Status::Missing(prefix);
  }
  if (!prefix.empty() && prefix != "/") prefix += '/';
  // Cleared only once the folder is found, so a kMissing result leaves the caller's list as it
  // was.
  names.clear();
  // Keeps direct children only: for the prefix "a/", "a/b" gives "b", while "a/b/c" is skipped
  // because a slash remains.
  const auto take = [&](const std::string& name) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return;
    const std::string rest = name.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  };
  for (const auto& [name, stored] : data_) take(name);
  for (const std::string& name : folders_) take(name);
  return {};
}

class MemoryLock : public FileLock {
 public:
  MemoryLock(MemoryFiles& owner, std::string name, LockKind kind)
      : owner_(owner), name_(std::move(name)), kind_(kind) {}
  // The entry stays in held_ with nothing held, which LockHeld reports as nullopt.
  ~MemoryLock() override {
    MemoryFiles::Held& held = owner_.held_[name_];
    if (kind_ == LockKind::kExclusive)
      held.exclusive = false;
    else
      --held.shared;
    owner_.log_.push_back("unlock " + name_);
  }

 private:
  MemoryFiles& owner_;
  std::string name_;
  LockKind kind_;
};

Status MemoryFiles::LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) {
  if (auto it = fail_open_.find(name); it != fail_open_.end())
    return data_.count(name) ? Status::System(name, it->second) : Status::Missing(name);
  if (folders_.count(name)) return Status::NotRegular(name);
  if (!data_.count(name)) data_.emplace(name, std::make_shared<Stored>());
  Held& held = held_[name];
  // Tested before the state changes, so the throw leaves existing holders as they were. Shared
  // locks add up; an exclusive one needs no holder at all.
  if (held.exclusive || (kind == LockKind::kExclusive && held.shared > 0))
    throw std::logic_error(name + ": the lock would be waited for forever");
  if (kind == LockKind::kExclusive)
    held.exclusive = true;
  else
    ++held.shared;
  log_.push_back(std::string(kind == LockKind::kExclusive ? "lock exclusive " : "lock shared ") + name);
  out = std::make_unique<MemoryLock>(*this, name, kind);
  return {};
}

std::optional<LockKind> MemoryFiles::LockHeld(const std::string& name) const {
  auto it = held_.find(name);
  if (it == held_.end()) return std::nullopt;
  if (it->second.exclusive) return LockKind::kExclusive;
  if (it->second.shared > 0) return LockKind::kShared;
  return std::nullopt;
}

bool MemoryFiles::MakeFolder(const std::string& name) {
  // A file of the same name blocks the folder too, so a name is never made a folder while it is a
  // file.
  if (Kind(name) != FileKind::kMissing) return false;
  folders_.insert(name);
  return true;
}

}  // namespace korvant
