/*
 * Locks the save-lock file exclusively for writers or shared for readers; when it is missing, only
 * readers fall back to the data file.
 */
#include "storage/save_lock.h"

#include "storage/catalogue_files.h"

namespace korvant {

namespace {

// The data file held open with its shared lock, as a lock.
class SharedSessionLock : public FileLock {
 public:
  explicit SharedSessionLock(std::unique_ptr<File> file) : file_(std::move(file)) {}

 private:
  std::unique_ptr<File> file_;
};

}  // namespace

Status LockForSaving(Files& files, std::unique_ptr<FileLock>& out) {
  const Status locked = files.LockFile(kSaveLockFileName, LockKind::kExclusive, out);
  // Callers must accept success with no lock held; every other failure passes through.
  return locked.kind() == Status::Kind::kMissing ? Status() : locked;
}

Status LockForReading(Files& files, std::unique_ptr<FileLock>& out) {
  const Status locked = files.LockFile(kSaveLockFileName, LockKind::kShared, out);
  // Success and real failures both end here, so a refused lock never reaches the fallback.
  if (locked.kind() != Status::Kind::kMissing) return locked;
  std::unique_ptr<File> data;
  const Status shared = files.OpenShared(kDataFileName, data);
  if (shared.kind() == Status::Kind::kMissing) return {};
  if (!shared.ok()) return shared;
  // The lock owns the open file, so the session stays shared until the caller drops `out`.
  out = std::make_unique<SharedSessionLock>(std::move(data));
  return {};
}

}  // namespace korvant
