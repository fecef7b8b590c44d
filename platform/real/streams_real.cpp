#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/real/real_platform.h"

namespace korvant {

namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed pipe or terminal: nobody left to read it
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::string RealStreams::ReadInput() {
  std::string bytes;
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  return bytes;
}

void RealStreams::Out(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }
void RealStreams::Err(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace korvant
