#include "platform/real/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "platform/console.h"

namespace korvant {

namespace {

volatile sig_atomic_t g_termination = 0;
volatile sig_atomic_t g_resized = 0;
// The self-pipe: every signal the key wait cares about writes a byte, so a
// wait that blocks in poll() wakes even when the signal came just before it.
int g_wake[2] = {-1, -1};

// What a crash writes back, prepared beforehand: a signal handler may not
// allocate or ask curses.
struct RestoreState {
  volatile sig_atomic_t active = 0;
  bool have_modes = false;
  termios modes{};
  char sequence[512] = {};
  size_t sequence_length = 0;
};
RestoreState g_restore;

// Installed before curses starts, so that curses leaves the resize to us.
// A continue after a stop (Ctrl-Z) counts as one too: the terminal may show
// anything by then, so the screen is drawn whole again.
constexpr int kResizeSignals[] = {SIGWINCH, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction g_old_actions[NSIG];

std::terminate_handler g_old_terminate = nullptr;
void (*g_give_back)() = nullptr;
bool g_atexit_registered = false;

void Wake() {
  if (g_wake[1] < 0) return;
  const int saved = errno;
  ssize_t ignored = ::write(g_wake[1], "", 1);  // a full pipe wakes anyway
  (void)ignored;
  errno = saved;
}

void OnEndSignal(int) {
  g_termination = 1;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnCrashSignal(int sig, siginfo_t* info, void*) {
  if (g_restore.active) {
    g_restore.active = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore.sequence, g_restore.sequence_length);
    (void)ignored;
    if (g_restore.have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
  }
  ::sigaction(sig, &g_old_actions[sig], nullptr);
  // A fault repeats by itself when the handler returns; a sent signal is
  // sent again, to be acted on as before.
  bool sent = info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT;
  if (sent) ::raise(sig);
}

void GiveBack() {
  if (g_give_back != nullptr) g_give_back();
  g_restore.active = 0;
}

void OnTerminate() {
  GiveBack();
  if (g_old_terminate) g_old_terminate();
  std::abort();
}

}  // namespace

void InstallSignals(void (*give_back)()) {
  g_give_back = give_back;
  if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_restore.modes) == 0) g_restore.have_modes = true;

  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  end.sa_flags = 0;  // no SA_RESTART: a poll or read in progress wakes up
  for (int sig : kEndSignals) ::sigaction(sig, &end, &g_old_actions[sig]);
  struct sigaction resize = end;
  resize.sa_handler = OnResize;
  for (int sig : kResizeSignals) ::sigaction(sig, &resize, &g_old_actions[sig]);
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  for (int sig : kCrashSignals) ::sigaction(sig, &crash, &g_old_actions[sig]);
  g_old_terminate = std::set_terminate(OnTerminate);
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    std::atexit(GiveBack);
  }
}

void RemoveSignals() {
  g_restore.active = 0;
  std::set_terminate(g_old_terminate);
  for (int sig : kEndSignals) ::sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kResizeSignals) ::sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kCrashSignals) ::sigaction(sig, &g_old_actions[sig], nullptr);
  g_give_back = nullptr;
}

void RecordRestoreSequence(std::string_view sequence) {
  g_restore.sequence_length = 0;
  for (char ch : sequence) {
    if (g_restore.sequence_length + 1 < sizeof g_restore.sequence) g_restore.sequence[g_restore.sequence_length++] = ch;
  }
}

void RestoreArmed(bool armed) { g_restore.active = armed ? 1 : 0; }

void NoteTerminalGone() { g_termination = 1; }

int SignalWakeFd() { return g_wake[0]; }

void ClearSignalWakes() {
  char buf[64];
  while (g_wake[0] >= 0 && ::read(g_wake[0], buf, sizeof buf) > 0) {
  }
}

bool ResizePending() { return g_resized != 0; }

bool TakeResize() {
  if (!g_resized) return false;
  g_resized = 0;
  return true;
}

bool TerminationPending() { return g_termination != 0; }

void ThrowIfTerminationRequested() {
  if (TerminationPending()) throw TerminationRequested();
}

}  // namespace korvant
