// Waiting for a child program while the program is asked to end. Each case
// runs in a forked copy of the test, since the end-signal flag, once set,
// stays set for the process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/console.h"
#include "platform/real/process.h"
#include "platform/real/signals.h"

namespace korvant {
namespace {

// What the forked copy reports through its exit status.
enum Verdict { kEndedAtOnce = 0, kChildStillRuns = 1, kReturnedNormally = 2, kNoStart = 3, kTooSlow = 4 };

// Starts a child that would run for a minute (and ignores SIGTERM when
// `stubborn`), has SIGTERM come in before or during the wait, and waits.
int RunCase(bool signal_before_wait, bool stubborn) {
  const pid_t copy = ::fork();
  if (copy == 0) {
    InstallSignals(nullptr);
    const std::string script = stubborn ? "trap '' TERM; exec sleep 60" : "exec sleep 60";
    process::Child child = process::Start("/bin/sh", {"sh", "-c", script});
    if (!child.error.empty()) ::_exit(kNoStart);
    if (signal_before_wait) {
      ::kill(::getpid(), SIGTERM);
    } else if (::fork() == 0) {
      ::usleep(200 * 1000);  // the wait is under way by then
      ::kill(::getppid(), SIGTERM);
      ::_exit(0);
    }
    const auto start = std::chrono::steady_clock::now();
    try {
      process::WaitUnlessEnding(child.pid);
      ::_exit(kReturnedNormally);
    } catch (const TerminationRequested&) {
      const bool gone = ::kill(child.pid, 0) != 0 && errno == ESRCH;
      if (!gone) ::_exit(kChildStillRuns);
      const auto took = std::chrono::steady_clock::now() - start;
      ::_exit(took < std::chrono::seconds(5) ? kEndedAtOnce : kTooSlow);
    }
  }
  // The copy must be done well within the child's minute.
  for (int waited = 0; waited < 20000; waited += 10) {
    int status = 0;
    if (::waitpid(copy, &status, WNOHANG) == copy) return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    ::usleep(10 * 1000);
  }
  ::kill(copy, SIGKILL);
  ::waitpid(copy, nullptr, 0);
  return kReturnedNormally;  // it waited for the child
}

TEST(WaitUnlessEnding, AnEndSignalEndsTheWaitAndTheChild) {
  struct Case {
    bool signal_before_wait;
    bool stubborn;
  };
  for (Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
    EXPECT_EQ(kEndedAtOnce, RunCase(c.signal_before_wait, c.stubborn))
        << "signal " << (c.signal_before_wait ? "before" : "during") << " the wait"
        << (c.stubborn ? ", child ignores SIGTERM" : "");
  }
}

TEST(WaitUnlessEnding, GivesTheExitStatusWhenNothingAsksToEnd) {
  process::Child child = process::Start("/bin/sh", {"sh", "-c", "exit 7"});
  ASSERT_EQ("", child.error);
  EXPECT_EQ(7, process::WaitUnlessEnding(child.pid));
}

}  // namespace
}  // namespace korvant
