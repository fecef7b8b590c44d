#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/real/real_platform.h"
#include "platform/real/terminal_text.h"

namespace korvant {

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

void RealStreams::Out(std::string_view bytes) {
  if (!OutFailure().empty()) return;
  // A reader that went away (a pager closed) is no failure of ours.
  if (const int err = WriteAll(STDOUT_FILENO, bytes); err != 0 && err != EPIPE) NoteOutFailure(std::strerror(err));
}
void RealStreams::Err(std::string_view bytes) { WriteAll(STDERR_FILENO, bytes); }

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return {};
  return std::string(path, static_cast<size_t>(n));
}

int ProcessId() { return static_cast<int>(::getpid()); }

}  // namespace korvant
