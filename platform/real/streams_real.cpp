#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/real/real_platform.h"
#include "platform/real/terminal_text.h"

namespace korvant {

namespace {

// File descriptor 0 as an input: read as it comes, never by offset (a pipe
// or a terminal has none).
class StandardInputFd : public Input {
 public:
  Status Read(std::string& chunk) override {
    chunk.resize(kInputChunk);
    for (;;) {
      const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        chunk.clear();
        return Status::System("standard input", std::strerror(errno));
      }
      chunk.resize(static_cast<size_t>(n));
      return {};
    }
  }
};

}  // namespace

RealStreams::RealStreams() : input_(std::make_unique<StandardInputFd>()) {}
RealStreams::~RealStreams() = default;

void RealStreams::Out(std::string_view bytes) {
  if (!OutFailure().ok()) return;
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

bool ProcessRuns(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

}  // namespace korvant
