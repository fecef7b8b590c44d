// What the catalogue costs a terminal session: the CPU the real program uses
// and how often it wakes while it waits at the main menu and in a field, and
// the bytes it sends to the terminal to echo one typed key and to redraw the
// form. Runs build/korvant in a pseudo-terminal; KORVANT_BENCH_PROGRAM names
// another build's program to measure instead.
// Built only where the build tells it where the program is (KORVANT_BINARY).
#if defined(KORVANT_BINARY) && defined(KORVANT_SOURCE_DIR)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::string seen;

  // Reads what arrives within `ms`, returning the byte count.
  size_t Drain(int ms) {
    size_t total = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0) return total;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char buf[4096];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return total;
      total += static_cast<size_t>(n);
      seen.append(buf, static_cast<size_t>(n));
    }
  }
  bool WaitFor(const std::string& text, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (seen.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      Drain(50);
    }
    seen.clear();
    return true;
  }
  void Send(const std::string& bytes) { (void)!write(fd, bytes.data(), bytes.size()); }
  // utime + stime of the child, in seconds.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    auto close = all.rfind(')');
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
};

// The program measured: this build's, or another build's named by
// KORVANT_BENCH_PROGRAM (to measure an older build with the same harness).
const char* Program() {
  const char* other = std::getenv("KORVANT_BENCH_PROGRAM");
  return other != nullptr && *other ? other : KORVANT_BINARY;
}

bool StartAtMainMenu(Child& child, const fs::path& folder, const char* term = "xterm-256color") {
  winsize size{25, 80, 0, 0};
  child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
  if (child.pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", term, 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(Program(), "korvant", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child.pid < 0) return false;
  if (!child.WaitFor("Press Enter", 10000)) return false;
  child.Send("\r");
  if (!child.WaitFor("Strike any key", 10000)) return false;
  child.Send(" ");
  return child.WaitFor("<A>dd Record", 10000);
}

// Context switches of every thread of a process: each is a wake-up (or a
// preemption) of a process that has nothing to do.
long Switches(pid_t pid) {
  long total = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
        total += std::stol(line.substr(line.find(':') + 1));
      }
    }
  }
  return total;
}

// The limit: a process blocked until a byte arrives, which never does.
struct BlockedProcess {
  pid_t pid = -1;
  int pipe_fds[2] = {-1, -1};
  BlockedProcess() {
    if (pipe(pipe_fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      char ch;
      close(pipe_fds[1]);
      (void)!read(pipe_fds[0], &ch, 1);
      _exit(0);
    }
    close(pipe_fds[0]);
    usleep(100000);  // let it reach its read()
  }
  ~BlockedProcess() {
    close(pipe_fds[1]);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

void Stop(Child& child) {
  kill(child.pid, SIGTERM);
  child.Drain(200);
  waitpid(child.pid, nullptr, 0);
  close(child.fd);
}

fs::path Folder(korvant::testing::TempFolder& temp) {
  fs::copy_file(KORVANT_SOURCE_DIR "/data/USR.SCR", temp.path() / "USR.SCR", fs::copy_options::overwrite_existing);
  return temp.path();
}

// Ten seconds at the main menu, then three in the Add form's first field:
// the CPU used and the wake-ups per second, beside a blocked process's
// wake-ups over the same time (the limit: 0).
void BM_IdleWakeUps(benchmark::State& state) {
  korvant::testing::TempFolder temp(korvant::testing::TempFolder::Enter::kNo);
  const fs::path folder = Folder(temp);
  for (auto _ : state) {
    Child child;
    if (!StartAtMainMenu(child, folder)) {
      state.SkipWithError("korvant did not reach the main menu");
      break;
    }
    child.Drain(500);
    BlockedProcess blocked;
    const long blocked_before = Switches(blocked.pid);
    double cpu_before = child.CpuSeconds();
    long before = Switches(child.pid);
    child.Drain(10000);
    const double menu_wakeups = static_cast<double>(Switches(child.pid) - before) / 10.0;
    const double idle_cpu = child.CpuSeconds() - cpu_before;
    child.Send("a\r");  // the form's fields are drawn as changes, not as one text: wait for quiet
    child.Drain(500);
    before = Switches(child.pid);
    child.Drain(3000);
    const double field_wakeups = static_cast<double>(Switches(child.pid) - before) / 3.0;
    const double blocked_wakeups = static_cast<double>(Switches(blocked.pid) - blocked_before) / 13.5;
    state.counters["cpu_percent_menu_10s"] = idle_cpu * 10.0;
    state.counters["wakeups_per_s_menu"] = menu_wakeups;
    state.counters["wakeups_per_s_field"] = field_wakeups;
    state.counters["wakeups_per_s_blocked_limit"] = blocked_wakeups;
    std::printf("idle: %.1f wake-ups/s at the menu, %.1f in a field; a blocked process: %.1f (limit); CPU %.3f %%\n",
                menu_wakeups, field_wakeups, blocked_wakeups, idle_cpu * 10.0);
    Stop(child);
  }
}
BENCHMARK(BM_IdleWakeUps)->Iterations(1)->Unit(benchmark::kSecond);

// Bytes sent to the terminal to echo one typed key at the menu and in a
// field, against the character itself (its bytes, measured: 1 for "x"),
// and the bytes of a full redraw (a resize), per terminal type.
void BM_EchoBytes(benchmark::State& state) {
  static const char* const kTerms[] = {"xterm-256color", "tmux-256color", "screen"};
  const char* term = kTerms[state.range(0)];
  korvant::testing::TempFolder temp(korvant::testing::TempFolder::Enter::kNo);
  const fs::path folder = Folder(temp);
  for (auto _ : state) {
    Child child;
    if (!StartAtMainMenu(child, folder, term)) {
      state.SkipWithError("korvant did not reach the main menu");
      break;
    }
    child.Drain(300);
    const std::string key = "x";
    child.Send(key);
    const double menu = static_cast<double>(child.Drain(300));
    child.Send("\b");  // take it back; then into the Add form's first field
    child.Drain(300);
    child.Send("a\r");  // the form's fields are drawn as changes, not as one text: wait for quiet
    child.Drain(300);
    child.Send(key);
    const double field = static_cast<double>(child.Drain(300));
    winsize bigger{30, 100, 0, 0};
    ioctl(child.fd, TIOCSWINSZ, &bigger);
    const double redraw = static_cast<double>(child.Drain(500));
    const double limit = static_cast<double>(key.size());
    state.counters["echo_bytes_menu"] = menu;
    state.counters["echo_bytes_field"] = field;
    state.counters["echo_ratio_field"] = field / limit;
    state.counters["redraw_bytes_100x30"] = redraw;
    std::printf(
        "%s: echo %.0f bytes at the menu, %.0f in a field (the character: %.0f; ratio %.0f); "
        "full redraw at 100 x 30: %.0f bytes\n",
        term, menu, field, limit, field / limit, redraw);
    Stop(child);
  }
}
BENCHMARK(BM_EchoBytes)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bytes sent to echo a letter beyond ASCII typed into a field, as the
// field's first key and as its second, against an ASCII key typed in the
// same place of a session that went the same way; the limit is the ASCII
// key's echo and the extra bytes of the letter's UTF-8 form (é: one).
void BM_EchoLetterBytes(benchmark::State& state) {
  static const char* const kTerms[] = {"xterm-256color", "tmux-256color", "screen"};
  const char* term = kTerms[state.range(0)];
  korvant::testing::TempFolder temp(korvant::testing::TempFolder::Enter::kNo);
  const fs::path folder = Folder(temp);
  const std::string ascii = "x", letter = "\xC3\xA9";
  // The echo of `key` typed twice into the Add form's first field.
  auto echoes = [&](const std::string& key, double& first, double& second) {
    Child child;
    if (!StartAtMainMenu(child, folder, term)) return false;
    child.Drain(300);
    child.Send("a\r");
    child.Drain(300);
    child.Send(key);
    first = static_cast<double>(child.Drain(300));
    child.Send(key);
    second = static_cast<double>(child.Drain(300));
    Stop(child);
    return true;
  };
  for (auto _ : state) {
    double ascii_first = 0, ascii_second = 0, letter_first = 0, letter_second = 0;
    if (!echoes(ascii, ascii_first, ascii_second) || !echoes(letter, letter_first, letter_second)) {
      state.SkipWithError("korvant did not reach the main menu");
      break;
    }
    const double extra = static_cast<double>(letter.size() - ascii.size());
    state.counters["echo_bytes_first_ascii"] = ascii_first;
    state.counters["echo_bytes_first_letter"] = letter_first;
    state.counters["echo_bytes_second_ascii"] = ascii_second;
    state.counters["echo_bytes_second_letter"] = letter_second;
    state.counters["letter_over_limit_bytes"] =
        std::max(letter_first - (ascii_first + extra), letter_second - (ascii_second + extra));
    std::printf(
        "%s: e acute echoed in %.0f bytes as a field's first key (x: %.0f, limit %.0f), "
        "%.0f as its second (x: %.0f, limit %.0f)\n",
        term, letter_first, ascii_first, ascii_first + extra, letter_second, ascii_second, ascii_second + extra);
  }
}
BENCHMARK(BM_EchoLetterBytes)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // KORVANT_BINARY
