/*
 * Finds programs on disk, starts them with fork and exec, and waits for them to end. A command
 * line is split into words, the first word is turned into a list of candidate paths, and each
 * start attempt takes one path and hands back either a pid or an error text. A started pid must
 * then go to one of the waits, which reap the child and turn its raw status into one number. The
 * waits share that conversion and give 127 when the child cannot be waited for.
 */
#include "platform/real/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "core/ascii_case.h"
#include "platform/console.h"
#include "platform/real/signals.h"

namespace korvant::process {

namespace {

// The formats the kernel starts itself; anything else fails with ENOEXEC.
bool StartableHead(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  // The byte count matters: a two-byte file can pass as a script, but an ELF head needs all four
  // bytes read.
  return (n >= 2 && head[0] == '#' && head[1] == '!') || (n == 4 && std::memcmp(head,
                                                                                "\x7f"
                                                                                "ELF",
                                                                                4) == 0);
}

// The order of the tests matters. Folders often have the execute bit, so access alone would let
// them through, and a named pipe must be ruled out before StartableHead opens it, as that open
// could block. A program that may be run but not read does not count.
bool IsProgram(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0 &&
         StartableHead(path);
}

// "/bin::/usr/bin" gives "/bin", "." and "/usr/bin". The fallback list is for an unset PATH only;
// one set to nothing gives just ".".
std::vector<std::string> PathFolders() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    folders.push_back(folder.empty() ? "." : folder);  // an empty entry is the current folder
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::vector<std::string> SplitBlanks(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave start equal to i, so no empty word is added. Quotes have
    // no special meaning here.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::vector<std::string> ProgramCandidates(const std::string& name, bool shell_rules,
                                           const std::vector<std::string>& last_folders) {
  std::vector<std::string> found;
  if (name.empty()) return found;
  std::vector<std::string> names{name};
  if (shell_rules) {
    names = {name, name + ".COM", name + ".EXE"};
    // The bound stays at 3 because the loop appends to the list it reads. "Sort" gives Sort,
    // Sort.COM, Sort.EXE, sort, sort.com, sort.exe; "qsort" is not listed twice.
    for (int i = 0; i < 3; ++i) {
      std::string lower = AsciiLower(names[i]);
      if (lower != names[i]) names.push_back(lower);
    }
  }
  if (name.find('/') != std::string::npos) {
    for (const auto& n : names) {
      if (IsProgram(n)) found.push_back(n);
    }
    return found;
  }
  std::vector<std::string> folders;
  if (shell_rules) folders.push_back(".");
  for (auto& f : PathFolders()) folders.push_back(std::move(f));
  if (shell_rules) folders.insert(folders.end(), last_folders.begin(), last_folders.end());
  // Folders form the outer loop, so NAME.EXE in an earlier folder comes before plain NAME in a
  // later one. A folder listed twice gives its programs twice.
  for (const auto& folder : folders) {
    for (const auto& n : names) {
      std::string path = folder + "/" + n;
      if (IsProgram(path)) found.push_back(path);
    }
  }
  return found;
}

std::optional<std::string> FindProgram(const std::string& name, bool shell_rules) {
  std::vector<std::string> found = ProgramCandidates(name, shell_rules);
  if (found.empty()) return std::nullopt;
  return found.front();
}

Child Start(const std::string& path, const std::vector<std::string>& args, const StartOptions& options) {
  Child child;
  int report[2];  // exec failure comes back through here; exec closes it
  if (::pipe2(report, O_CLOEXEC) != 0) {
    child.error = std::strerror(errno);
    return child;
  }
  int input[2] = {-1, -1};
  if (options.pipe_stdin && ::pipe2(input, O_CLOEXEC) != 0) {
    child.error = std::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return child;
  }
  // Built before the fork, since allocating is not allowed in the child. The pointers borrow from
  // args, which outlives the call.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    // The child: only async-signal-safe calls from here to exec.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // Exec resets caught signals but keeps ignored ones ignored, so the defaults are set
    // explicitly.
    for (int sig : kEndSignals) ::sigaction(sig, &dfl, nullptr);
    for (int sig : {SIGPIPE, SIGQUIT, SIGXFSZ}) ::sigaction(sig, &dfl, nullptr);
    // The signal mask survives exec too; without this the program would inherit whatever the
    // caller had blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // The copies made by dup2 lack the close-on-exec flag, so they stay open in the new program
    // while the originals close.
    if (input[0] >= 0) ::dup2(input[0], 0);
    if (options.stdout_fd >= 0) ::dup2(options.stdout_fd, 1);
    if (options.stderr_fd >= 0) ::dup2(options.stderr_fd, 2);
    ::execv(path.c_str(), argv.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  // Saved before the closes below can change errno. The parent must drop its write end of the
  // report pipe, or the read further down would never see the end of it.
  int fork_errno = errno;
  ::close(report[1]);
  if (input[0] >= 0) ::close(input[0]);
  if (pid < 0) {
    ::close(report[0]);
    if (input[1] >= 0) ::close(input[1]);
    child.error = std::strerror(fork_errno);
    return child;
  }
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  // A whole int means exec failed and the child is exiting, so it is reaped here. A successful
  // exec closes the pipe and the read gives 0.
  if (n == static_cast<ssize_t>(sizeof err)) {
    Wait(pid);
    if (input[1] >= 0) ::close(input[1]);
    child.error = std::strerror(err);
    return child;
  }
  child.pid = pid;
  child.stdin_fd = input[1];
  return child;
}

namespace {

// A child ended by SIGTERM (15) gives 143.
int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 127;
}

}  // namespace

int Wait(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A handler installed without SA_RESTART interrupts waitpid, which is no reason to stop
    // waiting.
    if (errno != EINTR) return 127;
  }
  return ExitStatus(status);
}

std::optional<int> WaitFor(int pid, int milliseconds) {
  // Looks first and sleeps after, so 0 milliseconds means a single look and 100 means up to six,
  // 20 ms apart.
  for (int waited = 0;; waited += 20) {
    int status = 0;
    pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid) return ExitStatus(status);
    if (got < 0 && errno != EINTR) return 127;
    if (waited >= milliseconds) return std::nullopt;
    ::poll(nullptr, 0, 20);
  }
}

void EndChild(int pid, int milliseconds) {
  ::kill(pid, SIGTERM);
  // Any status, even 127, counts as ended. Otherwise the child is still unreaped, so its pid
  // cannot have passed to another process before the SIGKILL.
  if (!WaitFor(pid, milliseconds)) {
    ::kill(pid, SIGKILL);
    Wait(pid);
  }
}

int WaitUnlessEnding(int pid) {
  // The end signals stay blocked except inside ppoll, so one that arrives
  // between the check and the wait still wakes the wait.
  sigset_t ends, old_mask;
  sigemptyset(&ends);
  for (int sig : kEndSignals) sigaddset(&ends, sig);
  ::sigprocmask(SIG_BLOCK, &ends, &old_mask);
  // The caller's mask with the end signals opened, so they get through during the wait even if the
  // caller had them blocked.
  sigset_t in_wait = old_mask;
  for (int sig : kEndSignals) sigdelset(&in_wait, sig);
  // A pidfd becomes readable when the child exits, so one ppoll can wait for both the child and a
  // signal.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    // Checked before the child, so a pending end request wins even when the child has already
    // exited.
    if (TerminationPending()) break;
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) {
      if (pidfd >= 0) ::close(pidfd);
      ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
      return got == pid ? ExitStatus(status) : 127;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::ppoll(&p, 1, nullptr, &in_wait);
    } else {
      // No pidfd (an old kernel): wake now and then to look again.
      const timespec tick{0, 20 * 1000 * 1000};
      ::ppoll(nullptr, 0, &tick, &in_wait);
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  // Within a second: the program's own end never waits long on it.
  EndChild(pid, 1000);
  throw TerminationRequested();
}

}  // namespace korvant::process
