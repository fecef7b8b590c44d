#include "tests/support/tmux_session.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvant::testing {

namespace {

// Runs a program (no shell) and returns its standard output.
std::string RunCapture(const std::vector<std::string>& args, int* status) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    if (status) *status = -1;
    return {};
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 2);
    }
    ::unsetenv("TMUX");  // a test run inside tmux must still reach its own server
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int st = 0;
  while (pid > 0 && ::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = pid > 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

// The UTF-8 characters of a line, one string each.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// A character of the VT100 line-drawing set as its Unicode glyph.
std::string LineDrawing(unsigned char ch) {
  switch (ch) {
    case 'j':
      return "\u2518";
    case 'k':
      return "\u2510";
    case 'l':
      return "\u250C";
    case 'm':
      return "\u2514";
    case 'n':
      return "\u253C";
    case 'q':
      return "\u2500";
    case 't':
      return "\u251C";
    case 'u':
      return "\u2524";
    case 'v':
      return "\u2534";
    case 'w':
      return "\u252C";
    case 'x':
      return "\u2502";
    case '`':
      return "\u25C6";
    case 'a':
      return "\u2592";
    case '0':
      return "\u2588";
    case '~':
      return "\u00B7";
    default:
      return std::string(1, static_cast<char>(ch));
  }
}

void ApplySgr(const std::string& params, StyledCell& style) {
  std::vector<int> p;
  size_t i = 0;
  if (params.empty()) p.push_back(0);
  while (i < params.size()) {
    size_t j = params.find_first_of(";:", i);
    if (j == std::string::npos) j = params.size();
    p.push_back(j > i ? std::atoi(params.substr(i, j - i).c_str()) : 0);
    i = j + 1;
    if (j == params.size()) break;
  }
  for (size_t k = 0; k < p.size(); ++k) {
    int v = p[k];
    if (v == 0) {
      style.fg = style.bg = -1;
      style.bold = false;
    } else if (v == 1) {
      style.bold = true;
    } else if (v == 22) {
      style.bold = false;
    } else if (v >= 30 && v <= 37) {
      style.fg = v - 30;
    } else if (v == 39) {
      style.fg = -1;
    } else if (v >= 40 && v <= 47) {
      style.bg = v - 40;
    } else if (v == 49) {
      style.bg = -1;
    } else if (v >= 90 && v <= 97) {
      style.fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      style.bg = v - 100 + 8;
    } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
      (v == 38 ? style.fg : style.bg) = p[k + 2];
      k += 2;
    } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
      k += 4;  // true colour: not used by the console
    }
  }
}

// Starts the guard of a tmux server: a process of its own that kills the
// server by its socket when the test process ends without having done so
// (killed at ctest's time limit, by a signal, or crashed), so that neither
// the server nor the program in its pane outlives the test. The program
// ends on the hang-up of its terminal. The guard waits on a pipe whose only
// writer is the test: a line on it is the test's own kill-server, its end
// of file the test's end. It is not the test's child (ctest kills a test
// with its children, the guard among them, before it could act) and not in
// its session (Ctrl-C to the test reaches it not). Returns the pipe's
// write end, -1 when no guard could be started.
int StartServerGuard(const std::string& socket) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  // Made before the fork: the child only calls what is safe after one.
  const char* const script = "read -r word || { unset TMUX; exec tmux -S \"$0\" -f /dev/null kill-server; }";
  const char* const argv[] = {"sh", "-c", script, socket.c_str(), nullptr};
  const pid_t middle = ::fork();
  if (middle == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);  // the guard is the grandchild, adopted by init
    ::dup2(pipe_fds[0], 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
    }
    // Nothing else of the test's: an output pipe kept open here would hold
    // ctest waiting for its end.
    ::close_range(3, ~0U, 0);
    ::execv("/bin/sh", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  if (middle < 0) {
    ::close(pipe_fds[1]);
    return -1;
  }
  int st = 0;
  while (::waitpid(middle, &st, 0) < 0 && errno == EINTR) {
  }
  return pipe_fds[1];
}

}  // namespace

std::vector<std::vector<StyledCell>> ParseStyled(const std::string& captured) {
  std::vector<std::vector<StyledCell>> rows(1);
  StyledCell style;
  bool line_drawing = false;
  for (size_t i = 0; i < captured.size();) {
    unsigned char ch = static_cast<unsigned char>(captured[i]);
    if (ch == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      size_t end = i + 2;
      while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7e)) ++end;
      if (end < captured.size() && captured[end] == 'm') ApplySgr(captured.substr(i + 2, end - i - 2), style);
      i = end + 1;
      continue;
    }
    if (ch == 0x1b && i + 2 < captured.size() && captured[i + 1] == '(') {
      line_drawing = captured[i + 2] == '0';  // the VT100 line-drawing set
      i += 3;
      continue;
    }
    if (ch == 0x1b) {
      i += 2;
      continue;
    }
    if (ch == 0x0e || ch == 0x0f) {  // shift out to the line-drawing set and back
      line_drawing = ch == 0x0e;
      ++i;
      continue;
    }
    if (ch == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t n = std::min(Utf8Length(ch), captured.size() - i);
    StyledCell cell = style;
    cell.text = line_drawing && n == 1 ? LineDrawing(ch) : captured.substr(i, n);
    rows.back().push_back(cell);
    i += n;
  }
  if (rows.size() > 1 && rows.back().empty()) rows.pop_back();
  return rows;
}

std::string ShellQuote(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The server's socket lies in a temporary folder of its own, not tmux's, so
// that it goes with the session.
TmuxSession::TmuxSession() : socket_((socket_folder_.path() / "tmux").string()) {}

TmuxSession::~TmuxSession() {
  if (started_) Tmux({"kill-server"});
  if (guard_ >= 0) {
    // The server is gone: the guard ends without a word to tmux.
    ssize_t ignored = ::write(guard_, "done\n", 5);
    (void)ignored;
    ::close(guard_);
  }
}

bool TmuxSession::Available() {
  int status = -1;
  RunCapture({"tmux", "-V"}, &status);
  return status == 0;
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> all{"tmux", "-S", socket_, "-f", "/dev/null"};
  all.insert(all.end(), args.begin(), args.end());
  return RunCapture(all, status);
}

bool TmuxSession::Start(const std::string& shell_command, const std::string& folder,
                        const std::map<std::string, std::string>& env, int cols, int rows) {
  std::vector<std::string> args{"new-session",        "-d", "-s",  "main", "-x", std::to_string(cols), "-y",
                                std::to_string(rows), "-c", folder};
  for (const auto& [name, value] : env) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  args.push_back(shell_command);
  // Set in the same command list, before the server looks at the pane again.
  args.insert(args.end(),
              {";", "set-option", "-g", "escape-time", "0", ";", "set-option", "-g", "remain-on-exit", "on"});
  // Guarded before the server exists, so that no moment is left unguarded.
  if (guard_ < 0) guard_ = StartServerGuard(socket_);
  if (guard_ < 0) return false;
  int status = -1;
  Tmux(args, &status);
  started_ = true;
  return status == 0;
}

void TmuxSession::Type(const std::string& text) { Tmux({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::Keys(const std::vector<std::string>& names) {
  std::vector<std::string> args{"send-keys", "-t", "main"};
  args.insert(args.end(), names.begin(), names.end());
  Tmux(args);
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux({"resize-window", "-t", "main", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxSession::Capture(bool join) {
  std::vector<std::string> args{"capture-pane", "-p", "-t", "main"};
  if (join) args.push_back("-J");
  return Tmux(args);
}

std::string TmuxSession::History() { return Tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "main"}); }

std::vector<std::string> TmuxSession::Rows() {
  std::vector<std::string> rows;
  std::string text = Capture();
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    rows.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return rows;
}

std::vector<std::vector<StyledCell>> TmuxSession::StyledRows() {
  return ParseStyled(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}));
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (History().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

bool TmuxSession::Exited() { return Tmux({"display-message", "-p", "-t", "main", "#{pane_dead}"}) == "1\n"; }

int TmuxSession::ExitStatus() {
  return std::atoi(Tmux({"display-message", "-p", "-t", "main", "#{pane_dead_status}"}).c_str());
}

bool TmuxSession::WaitForKeyWait(int pid, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The system call the process is blocked in, then its arguments.
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string line;
    std::getline(in, line);
    std::istringstream words(line);
    long number = -1;
    std::string fds, count, time_limit;
    if (words >> number >> fds >> count >> time_limit && number == SYS_ppoll && time_limit == "0x0") return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (Exited()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

}  // namespace korvant::testing
