#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/real/real_platform.h"
#include "platform/real/signals.h"

namespace korvant {

namespace {

std::string SystemMessage(int err) { return std::strerror(err); }

class PosixFile : public File {
 public:
  PosixFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }  // also releases the lock

  int64_t Length() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) throw FileError(name_, SystemMessage(errno));
    return st.st_size;
  }

  size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError(name_, SystemMessage(errno));
      }
      if (n == 0) break;  // end of file
      done += static_cast<size_t>(n);
    }
    return done;
  }

  void WriteAt(int64_t offset, std::span<const uint8_t> bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError(name_, SystemMessage(errno));
      }
      if (n == 0) throw FileError(name_, SystemMessage(ENOSPC));
      done += static_cast<size_t>(n);
    }
  }

  // A save in progress always finishes: an end signal only sets a flag, so
  // an interrupted sync is made again (the program ends at its next wait).
  void Sync() override {
    while (::fdatasync(fd_) != 0) {
      if (errno != EINTR) throw FileError(name_, SystemMessage(errno));
    }
  }

 private:
  std::string name_;
  int fd_;
};

// A folder where a file should be is worded as any other file that is not
// a regular one, whichever call met it.
Status Failure(const std::string& name, int err) {
  return err == EISDIR ? Status::NotRegular(name) : Status::System(name, SystemMessage(err));
}

// Never waits for a writer or a reader (O_NONBLOCK: a pipe opens at once, to
// be refused as not a regular file). An interrupted open is made again; where
// `may_end`, an end signal ends the program there instead, as at a key wait.
// Opens within a save (a folder sync, a new temporary) pass false: a save in
// progress always finishes.
int OpenRetrying(const std::string& name, int flags, mode_t perm = 0, bool may_end = false) {
  for (;;) {
    int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, perm);
    if (fd >= 0 || errno != EINTR) return fd;
    if (may_end) ThrowIfTerminationRequested();
  }
}

// The catalogue's files are regular files: a pipe or a device in their place
// would hang a read or fail the first save. Printer targets have their own
// open (printer_targets.cpp). On a refusal the file is closed.
Status RefuseIfNotRegular(const std::string& name, int fd) {
  struct stat st;
  const int rc = ::fstat(fd, &st);
  if (rc == 0 && S_ISREG(st.st_mode)) return {};
  const int err = errno;
  ::close(fd);
  return rc != 0 ? Failure(name, err) : Status::NotRegular(name);
}

// Syncs the folder that holds `name`.
Status SyncFolder(const std::string& name) {
  size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return Failure(folder, errno);
  int rc;
  do {
    rc = ::fsync(fd);  // a save in progress finishes: interrupted, made again
  } while (rc != 0 && errno == EINTR);
  int err = errno;
  ::close(fd);
  // Some file systems cannot sync a folder; that is no failure of the rename.
  if (rc != 0 && err != EINVAL && err != EROFS) return Failure(folder, err);
  return {};
}

// Takes the lock (LOCK_EX or LOCK_SH) without waiting; on failure the file
// is closed.
Status TakeLock(const std::string& name, int fd, int kind) {
  int rc;
  do {
    rc = ::flock(fd, kind | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return {};
  int err = errno;
  ::close(fd);
  return err == EWOULDBLOCK ? Status::InUse(name) : Failure(name, err);
}

}  // namespace

void FailWritesPastTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

Status RealFiles::Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) {
  int access = mode == OpenMode::kReadOnly ? O_RDONLY : O_RDWR;
  // Open the existing file first: a file locked by another process must be
  // left as it is, not created or emptied.
  int fd = OpenRetrying(name, access, 0, true);
  bool created = false;
  if (fd < 0 && errno == ENOENT && mode != OpenMode::kReadOnly) {
    fd = OpenRetrying(name, access | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, access);  // made meanwhile
  }
  if (fd < 0) {
    if (errno == ENOENT && mode == OpenMode::kReadOnly) return Status::Missing(name);
    return Failure(name, errno);
  }
  if (Status refused = RefuseIfNotRegular(name, fd); !refused.ok()) return refused;

  if (lock) {
    if (Status refused = TakeLock(name, fd, LOCK_EX); !refused.ok()) return refused;
  }
  if (mode == OpenMode::kTruncate && ::ftruncate(fd, 0) != 0) {
    int err = errno;
    ::close(fd);
    return Failure(name, err);
  }
  out = std::make_unique<PosixFile>(name, fd);
  // A new file's name must survive a power cut as well as its bytes.
  if (created) {
    if (Status synced = SyncFolder(name); !synced.ok()) {
      out.reset();
      return synced;
    }
  }
  return {};
}

bool RealFiles::Exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

Status RealFiles::Remove(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) return Failure(name, errno);
  return {};
}

Status RealFiles::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    // The file at fault: `from` when it is not there, else the one it was
    // to replace (a folder in its place, a folder that cannot be written).
    struct stat st;
    const bool from_missing = err == ENOENT && ::lstat(from.c_str(), &st) != 0;
    return Failure(from_missing ? from : to, err);
  }
  if (Status synced = SyncFolder(to); !synced.ok()) return Status::NotSynced(to, synced.reason());
  return {};
}

FileKind RealFiles::Kind(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return FileKind::kMissing;
  if (S_ISREG(st.st_mode)) return FileKind::kRegular;
  if (S_ISDIR(st.st_mode)) return FileKind::kFolder;
  return FileKind::kOther;
}

Status RealFiles::CreateNew(const std::string& name, std::unique_ptr<File>& out) {
  // O_EXCL never follows a link, not even a dangling one.
  int fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return Failure(name, errno);
  out = std::make_unique<PosixFile>(name, fd);
  if (Status synced = SyncFolder(name); !synced.ok()) {
    out.reset();
    return synced;
  }
  return {};
}

bool RealFiles::LinkNew(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw FileError(Failure(to, errno));
  }
  if (Status synced = SyncFolder(to); !synced.ok()) throw FileError(Status::NotSynced(to, synced.reason()));
  return true;
}

Status RealFiles::OpenShared(const std::string& name, std::unique_ptr<File>& out) {
  int fd = OpenRetrying(name, O_RDONLY, 0, true);
  if (fd < 0) return errno == ENOENT ? Status::Missing(name) : Failure(name, errno);
  if (Status refused = RefuseIfNotRegular(name, fd); !refused.ok()) return refused;
  if (Status refused = TakeLock(name, fd, LOCK_SH); !refused.ok()) return refused;
  out = std::make_unique<PosixFile>(name, fd);
  return {};
}

bool RealFiles::MakeFolder(const std::string& name) {
  if (::mkdir(name.c_str(), 0777) != 0) {
    if (errno == EEXIST) return false;
    throw FileError(Failure(name, errno));
  }
  if (Status synced = SyncFolder(name); !synced.ok()) throw FileError(synced);
  return true;
}

Status RealFiles::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  const std::string path = folder.empty() ? "." : folder;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return errno == ENOENT ? Status::Missing(path) : Failure(path, errno);
  names.clear();
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int err = errno;
  ::closedir(dir);
  return err == 0 ? Status() : Failure(path, err);
}

namespace {

class PosixLock : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }  // releases the lock

 private:
  int fd_;
};

}  // namespace

Status RealFiles::LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) {
  // Never through a link: O_NOFOLLOW on every open, O_EXCL on the creation.
  int fd = OpenRetrying(name, O_RDWR | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) {
    fd = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, O_RDWR | O_NOFOLLOW);  // made meanwhile
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) return Status::Missing(name);
  }
  // A lock file of another user's that we may only read: a lock all the same.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = OpenRetrying(name, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return Failure(name, errno);
  if (Status refused = RefuseIfNotRegular(name, fd); !refused.ok()) return refused;
  // A save waits for a reader's copy and a reader for a save: both are
  // short. An end signal does not stop the wait: a save always finishes.
  int rc;
  do {
    rc = ::flock(fd, kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    return Failure(name, err);
  }
  out = std::make_unique<PosixLock>(fd);
  return {};
}

bool RealFiles::IsLink(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

Status RealFiles::WriteInPlace(const std::string& name, std::string_view bytes) {
  // No O_CREAT: a dangling link or a missing device is not made a file.
  // O_TRUNC only empties what has a length; a device or a FIFO ignores it.
  int fd = OpenRetrying(name, O_WRONLY | O_TRUNC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Status::Missing(name) : Failure(name, errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return Failure(name, err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) return Failure(name, errno);
  return {};
}

}  // namespace korvant
