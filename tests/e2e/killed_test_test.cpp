// A test killed part-way (ctest's time limit, a signal, a crash) leaves no
// terminal server and no catalogue running. This binary runs one of its own
// end-to-end tests with TMPDIR in a folder of its own, so that every process
// that test starts is known by that folder (the tmux server by its socket's
// path, the program and the pane's shell by their current folder), kills it
// with SIGKILL while the program runs, and looks for what is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

struct Process {
  int pid = 0;
  std::string comm;  // the name, "tmux: server" for a tmux server
};

// Every process whose command line names `folder` or whose current folder
// is inside it.
std::vector<Process> ProcessesOf(const fs::path& folder) {
  std::vector<Process> found;
  const std::string prefix = folder.string();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmdline;
    std::string comm;
    try {
      cmdline = TempFolder::Read(entry.path() / "cmdline");
      comm = TempFolder::Read(entry.path() / "comm");
    } catch (const std::exception&) {
      continue;  // gone meanwhile
    }
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    std::error_code link_ec;
    const std::string cwd = fs::read_symlink(entry.path() / "cwd", link_ec).string();
    const bool in_folder = cwd == prefix || cwd.rfind(prefix + "/", 0) == 0;
    if (cmdline.find(prefix) != std::string::npos || in_folder) found.push_back({std::atoi(name.c_str()), comm});
  }
  return found;
}

// What the test is about: the terminal servers and the catalogue.
std::vector<Process> ServersAndPrograms(const fs::path& folder) {
  std::vector<Process> left;
  for (const Process& p : ProcessesOf(folder)) {
    if (p.comm.rfind("tmux", 0) == 0 || p.comm == "korvant") left.push_back(p);
  }
  return left;
}

// The CPU time a process has used, in clock ticks (0 once it has gone).
long CpuTicks(int pid) {
  std::string stat;
  try {
    stat = TempFolder::Read("/proc/" + std::to_string(pid) + "/stat");
  } catch (const std::exception&) {
    return 0;
  }
  // The fields after the name (which may hold blanks): state is field 3,
  // utime and stime fields 14 and 15.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n >= 14) ticks += std::atol(field.c_str());
  }
  return ticks;
}

// Each process with the CPU time it took in a fifth of a second: one that
// spins shows it.
std::string Describe(const std::vector<Process>& processes) {
  std::vector<long> before;
  for (const Process& p : processes) before.push_back(CpuTicks(p.pid));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::string text;
  for (size_t i = 0; i < processes.size(); ++i) {
    text += " " + std::to_string(processes[i].pid) + " (" + processes[i].comm + ", " +
            std::to_string(CpuTicks(processes[i].pid) - before[i]) + " ticks of CPU in 0.2 s)";
  }
  return text;
}

bool HasProcessNamed(const fs::path& folder, const std::string& comm) {
  for (const Process& p : ProcessesOf(folder)) {
    if (p.comm == comm) return true;
  }
  return false;
}

// An end-to-end test of this binary, and the process whose start means the
// test is under way (the catalogue; the printer command it waits for).
struct Victim {
  const char* name;
  const char* test;
  const char* running;
};

class KilledTest : public ::testing::TestWithParam<Victim> {};

TEST_P(KilledTest, LeavesNoTerminalServerOrProgramRunning) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* const victim = GetParam().test;
  const char* const running = GetParam().running;
  TempFolder tmp(TempFolder::Enter::kNo);
  TempFolder scratch(TempFolder::Enter::kNo);
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const std::string filter = std::string("--gtest_filter=") + victim;
  const std::string out = (scratch.path() / "out").string();
  const std::string tmpdir = tmp.path().string();

  // The environment as it is, TMPDIR changed; both outputs into one file.
  std::vector<std::string> env_words{"TMPDIR=" + tmpdir};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env_words.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& word : env_words) envp.push_back(word.data());
  envp.push_back(nullptr);
  std::string program = self.string();
  std::vector<char*> argv{program.data(), const_cast<char*>(filter.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(0, spawned) << program;
  ASSERT_GT(child, 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool under_way = false;
  while (!(under_way = HasProcessNamed(tmp.path(), running)) && std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, nullptr, WNOHANG) == child) break;  // ended by itself
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const bool still_running = ::kill(child, SIGKILL) == 0;
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(under_way && still_running) << victim << " was not killed while " << running << " ran:\n"
                                          << TempFolder::Read(out);

  // The test's processes go as soon as it has gone, not at once.
  std::vector<Process> left;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!(left = ServersAndPrograms(tmp.path())).empty() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(left.empty()) << victim << " killed left running:" << Describe(left);

  // Whatever is left was started by the killed test, under this folder: it
  // goes with this test (a printer command the program started among it).
  for (const Process& p : ProcessesOf(tmp.path())) ::kill(p.pid, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, KilledTest,
    ::testing::Values(Victim{"AtTheStart", "CatalogueTest.StartUpShowsTextFormNoticeBoxAndMenuThenEnds", "korvant"},
                      Victim{"WaitingForThePrinter",
                             "ReportTest.APrinterCommandThatDoesNotEndIsWaitedForOnScreenAndAKeyGivesItUp", "sleep"}),
    [](const ::testing::TestParamInfo<Victim>& victim_info) { return std::string(victim_info.param.name); });

}  // namespace
}  // namespace korvant::testing
