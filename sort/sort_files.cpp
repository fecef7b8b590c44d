#include "sort/sort_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sort/sort_job.h"

namespace korvant {
namespace {

std::string SystemError(const std::string& doing, const std::string& name,
                        int error) {
  return doing + " " + Printable(name) + ": " + std::strerror(error);
}

// Closes on every path out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // close() can report a late write error; it must be looked at.
  int Close() {
    int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FileBytes ReadWholeFile(
    const std::string& name,
    const std::function<std::string(uint64_t size)>& check_size) {
  FileBytes result;
  // O_NONBLOCK: opening a pipe of this name must not wait for a writer.
  Fd fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    result.error = SystemError("cannot open", name, errno);
    return result;
  }
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    result.error = SystemError("cannot read", name, errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.error = Printable(name) + ": not a plain file";
    return result;
  }
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  result.error = check_size(size);
  if (!result.ok()) return result;

  result.bytes.resize(size);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd.get(), result.bytes.data() + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = SystemError("cannot read", name, errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that changed length while it was read is refused, not half-read.
  char extra;
  if (done < size || ::read(fd.get(), &extra, 1) > 0) {
    result.bytes.clear();
    result.error = Printable(name) + ": changed while being read";
  }
  return result;
}

std::string WriteFileWhole(const std::string& name, std::string_view bytes) {
  const std::string temp = name + ".tmp";
  // A left-over temporary (or a link planted under its name) is removed
  // first; O_EXCL then refuses to follow anything put back in its place.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
    return SystemError("cannot remove", temp, errno);
  }
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) return SystemError("cannot create", temp, errno);

  auto fail = [&](const std::string& doing) {
    std::string message = SystemError(doing, temp, errno);
    if (fd.get() >= 0) fd.Close();
    ::unlink(temp.c_str());
    return message;
  };
  if (!WriteAll(fd.get(), bytes)) return fail("cannot write");
  if (::fsync(fd.get()) != 0) return fail("cannot sync");
  if (fd.Close() != 0) return fail("cannot close");
  if (::rename(temp.c_str(), name.c_str()) != 0) return fail("cannot rename");

  // The list is whole from the rename on; syncing the folder only makes the
  // rename survive a power cut, so a folder that cannot be synced (some
  // file systems refuse it) does not undo a finished sort.
  Fd folder(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
  return {};
}

std::string RemoveFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
    return SystemError("cannot remove", name, errno);
  }
  return {};
}

}  // namespace korvant
