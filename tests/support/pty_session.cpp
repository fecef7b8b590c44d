/*
 * Runs a program on a pseudo-terminal and keeps a libvterm screen of what it writes. Output
 * reaches that screen only through Pump, so WaitFor, Settle and WaitForExit pump while they wait,
 * and Screen and Row show just what has been taken in so far. Start comes before sending or
 * waiting, and Reap alone records the program's end.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdlib>

namespace korvant::testing {

namespace {

constexpr int kRows = 25, kCols = 80;

int CountBell(void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, nullptr, CountBell, nullptr, nullptr, nullptr,
};

}  // namespace

PtySession::PtySession() : vt_(vterm_new(kRows, kCols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // The emulator keeps the address of bells_, so the session must stay where it was built.
  vterm_screen_set_callbacks(screen_, &kCallbacks, &bells_);
  vterm_screen_reset(screen_, 1);
}

PtySession::~PtySession() {
  if (pid_ > 0 && !ended_) {
    ::kill(pid_, SIGTERM);
    // Up to 50 rounds of at most 20 ms, about a second, before SIGKILL; pumping lets a program
    // blocked on writing its last output go on and end.
    for (int i = 0; i < 50 && !ended_; ++i) {
      Pump(20);
      Reap(false);
    }
    if (!ended_) ::kill(pid_, SIGKILL);
    Reap(true);
  }
  if (fd_ >= 0) ::close(fd_);
  vterm_free(vt_);
}

bool PtySession::Start(const std::string& program, const std::string& folder,
                       const std::map<std::string, std::string>& env) {
  winsize size{kRows, kCols, 0, 0};
  pid_ = ::forkpty(&fd_, nullptr, nullptr, &size);
  if (pid_ == 0) {
    // A failed chdir or exec ends the child with 127, while Start still returns true.
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("KORVANT_PRINTER");
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid_ > 0;
}

void PtySession::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtySession::Pump(int ms) {
  pollfd p{fd_, POLLIN, 0};
  // Quiet or an interrupted poll is true as well; false makes WaitFor and Settle stop early.
  if (::poll(&p, 1, ms) <= 0) return true;
  char bytes[65536];
  ssize_t n = ::read(fd_, bytes, sizeof bytes);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;  // EIO: the program's side is closed
  vterm_input_write(vt_, bytes, static_cast<size_t>(n));
  // What the emulator answers (a query's reply) goes back to the program.
  char reply[4096];
  for (size_t got; (got = vterm_output_read(vt_, reply, sizeof reply)) > 0;) Send(std::string_view(reply, got));
  return true;
}

void PtySession::Reap(bool wait) {
  if (pid_ <= 0 || ended_) return;
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
  } while (got < 0 && errno == EINTR);
  // Without `wait`, 0 means the program still runs, and ended_ stays false for a later try.
  if (got != pid_) return;
  ended_ = true;
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PtySession::Screen() {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += Row(row) + (row < kRows ? "\n" : "");
  return text;
}

std::string PtySession::Row(int row) {
  char text[kCols * 8];
  const VTermRect rect{row - 1, row, 0, kCols};
  const size_t n = vterm_screen_get_text(screen_, text, sizeof text, rect);
  return std::string(text, n);
}

bool PtySession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Text left on the screen by an earlier step matches at once, before anything is read.
  while (Screen().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || !Pump(30)) return Screen().find(text) != std::string::npos;
  }
  return true;
}

void PtySession::Settle(std::chrono::milliseconds quiet) {
  // Bounds a program that never falls quiet: with `quiet` at 300 ms, output every 200 ms would
  // keep the loop going for good.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
    if (!Pump(0) || std::chrono::steady_clock::now() >= limit) return;
  }
}

bool PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ended_) {
    // Pump's result is passed over because the terminal can close before the process can be
    // reaped.
    Pump(30);
    Reap(false);
    if (std::chrono::steady_clock::now() >= deadline) return ended_;
  }
  return true;
}

}  // namespace korvant::testing
