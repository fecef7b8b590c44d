#include "platform/real/printer_targets.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <optional>
#include <vector>

#include "platform/real/process.h"
#include "platform/real/signals.h"

namespace korvant {

namespace {

// How long a command told to stop may take before it is killed outright.
constexpr int kStopMilliseconds = 2000;

// One non-blocking write of what is offered. A command whose input has no
// reader any more has stopped reading: its exit status tells the rest.
ByteTarget::Result Write(int fd, std::string_view bytes, bool command) {
  for (;;) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) return ByteTarget::Taken(static_cast<size_t>(n));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) return ByteTarget::WouldBlock();
    if (command && errno == EPIPE) {
      ByteTarget::Result stopped = ByteTarget::Failed("");
      stopped.stopped_reading = true;
      return stopped;
    }
    return ByteTarget::Failed(std::strerror(errno));
  }
}

bool Writable(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, milliseconds) != 0;  // an error is met by the write
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }

FileTarget::FileTarget(std::string name) : name_(std::move(name)) { IgnoreBrokenPipes(); }

FileTarget::~FileTarget() { CloseFd(fd_); }

ByteTarget::Result FileTarget::Open() {
  // Non-blocking: a pipe with no reader, or a device that does not answer,
  // must fail here instead of holding the program in open().
  do {
    fd_ = ::open(name_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return Failed(std::strerror(errno));
  struct stat st {};
  regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  return {};
}

ByteTarget::Result FileTarget::Offer(std::string_view bytes) { return Write(fd_, bytes, false); }

bool FileTarget::AwaitRoom(int milliseconds) { return Writable(fd_, milliseconds); }

// A job that went to a file is named (a device or a FIFO is a printer).
ByteTarget::Closed FileTarget::Close(int) {
  CloseFd(fd_);
  Closed closed;
  if (regular_) closed.delivered = name_;
  return closed;
}

void FileTarget::Abandon() { CloseFd(fd_); }

bool FileTarget::Ending() const { return TerminationPending(); }

CommandTarget::CommandTarget(std::string command_line) : command_line_(std::move(command_line)) { IgnoreBrokenPipes(); }

CommandTarget::~CommandTarget() { Abandon(); }

ByteTarget::Result CommandTarget::Open() {
  const std::vector<std::string> words = process::SplitBlanks(command_line_);
  std::optional<std::string> path;
  if (!words.empty()) path = process::FindProgram(words[0], false);
  if (!path) return Failed("command not found");
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  errors_ = std::tmpfile();
  // The command gets it as its standard error only, not as a stray extra
  // descriptor.
  if (errors_) ::fcntl(::fileno(errors_), F_SETFD, FD_CLOEXEC);
  process::StartOptions options;
  options.pipe_stdin = true;
  options.stdout_fd = null_fd;
  options.stderr_fd = errors_ ? ::fileno(errors_) : null_fd;
  const process::Child child = process::Start(*path, words, options);
  if (null_fd >= 0) ::close(null_fd);
  if (!child.error.empty()) {
    Abandon();
    return Failed(child.error);
  }
  pid_ = child.pid;
  fd_ = child.stdin_fd;
  // Writes wait in looks with a limit instead of blocking for good.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return {};
}

ByteTarget::Result CommandTarget::Offer(std::string_view bytes) { return Write(fd_, bytes, true); }

bool CommandTarget::AwaitRoom(int milliseconds) { return Writable(fd_, milliseconds); }

ByteTarget::Closed CommandTarget::Close(int milliseconds) {
  CloseFd(fd_);
  Closed closed;
  if (pid_ < 0) return closed;
  const std::optional<int> status = process::WaitFor(pid_, milliseconds);
  if (!status) {
    closed.running = true;
    return closed;
  }
  pid_ = -1;
  closed.exit_status = *status;
  if (errors_) {
    char line[200] = {};
    std::rewind(errors_);
    if (std::fgets(line, sizeof line, errors_)) {
      std::string text = line;
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      closed.error_line = text;
    }
    std::fclose(errors_);
    errors_ = nullptr;
  }
  return closed;
}

// Stopped first, then its input closed: asked, then killed, so that one
// which ignores SIGTERM cannot hold the program in waitpid for good.
void CommandTarget::Abandon() {
  if (pid_ >= 0) process::EndChild(pid_, kStopMilliseconds);
  pid_ = -1;
  CloseFd(fd_);
  if (errors_) std::fclose(errors_);
  errors_ = nullptr;
}

bool CommandTarget::Ending() const { return TerminationPending(); }

}  // namespace korvant
