// The process's signals, one set of handlers for the whole program (the
// terminal console installs them). Promises:
// - The end signals (kEndSignals) only set a flag, TerminationPending; the
//   program ends at its next wait for a key, a child program or the printer,
//   where ThrowIfTerminationRequested turns it into TerminationRequested.
//   SIGWINCH (and SIGCONT) set the resize flag. Each also writes a byte to a
//   pipe (SignalWakeFd), so a wait blocked in poll() on it wakes at once,
//   however close to the start of the wait the signal came.
// - While the full screen is up (RestoreArmed(true)), a crash signal
//   (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT) writes the recorded
//   restore sequence and the terminal modes saved at install back before the
//   process dies as it would have; std::terminate and exit call `give_back`.
// Internal to platform/real/.
#pragma once

#include <csignal>
#include <string_view>

namespace korvant {

// The signals that ask the program to end: a kill, a hang-up, Ctrl-C.
inline constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Saves the terminal modes and installs the handlers; `give_back` restores
// the terminal on std::terminate and at exit.
void InstallSignals(void (*give_back)());
// Puts the handlers back as they were before InstallSignals.
void RemoveSignals();

// An end signal came (or the terminal is gone): the program ends at its
// next wait.
bool TerminationPending();
void ThrowIfTerminationRequested();
// A terminal that is gone (hang-up seen on poll) ends the program as a
// SIGHUP does.
void NoteTerminalGone();

// The terminal's own sequence that leaves the full screen, for the crash
// path (kept up to 511 bytes).
void RecordRestoreSequence(std::string_view sequence);
// Whether a crash must give the terminal back (the full screen is up).
void RestoreArmed(bool armed);

// The read end of the wake-up pipe (-1 if it could not be made), and the
// emptying of it after a wait woke.
int SignalWakeFd();
void ClearSignalWakes();
// The terminal's size changed since the last TakeResize.
bool ResizePending();
bool TakeResize();

}  // namespace korvant
