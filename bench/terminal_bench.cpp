// What the catalogue costs a terminal session: the CPU the real program uses
// while it waits at the main menu, and the bytes it sends to the terminal to
// echo one typed key. Runs build/korvant in a pseudo-terminal.
// Built only where the build tells it where the program is (KORVANT_BINARY).
#if defined(KORVANT_BINARY) && defined(KORVANT_SOURCE_DIR)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      end - std::chrono::steady_clock::now()).count());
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

bool StartAtMainMenu(Child& child, const fs::path& folder) {
  winsize size{25, 80, 0, 0};
  child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
  if (child.pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(KORVANT_BINARY, "korvant", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child.pid < 0) return false;
  if (!child.WaitFor("Press Enter", 10000)) return false;
  child.Send("\r");
  if (!child.WaitFor("Strike any key", 10000)) return false;
  child.Send(" ");
  return child.WaitFor("<A>dd Record", 10000);
}

void Stop(Child& child) {
  kill(child.pid, SIGTERM);
  child.Drain(200);
  waitpid(child.pid, nullptr, 0);
  close(child.fd);
}

void BM_MainMenuIdleAndEcho(benchmark::State& state) {
  korvant::testing::TempFolder temp(korvant::testing::TempFolder::Enter::kNo);
  const fs::path& folder = temp.path();
  fs::copy_file(KORVANT_SOURCE_DIR "/data/USR.SCR", folder / "USR.SCR", fs::copy_options::overwrite_existing);
  for (auto _ : state) {
    Child child;
    if (!StartAtMainMenu(child, folder)) {
      state.SkipWithError("korvant did not reach the main menu");
      break;
    }
    child.Drain(500);
    double before = child.CpuSeconds();
    child.Drain(10000);  // ten seconds at the main menu
    double idle = child.CpuSeconds() - before;
    child.Send("x");
    size_t echo = child.Drain(500);
    state.counters["cpu_s_in_10s_idle"] = idle;
    state.counters["cpu_percent_idle"] = idle * 10.0;
    state.counters["bytes_per_echoed_key"] = static_cast<double>(echo);
    Stop(child);
  }
}
BENCHMARK(BM_MainMenuIdleAndEcho)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

#endif  // KORVANT_BINARY
