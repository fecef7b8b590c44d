// Signals and crash paths of the terminal console. Promises:
// - SIGTERM, SIGHUP and SIGINT only set a flag; the console turns it into
//   TerminationRequested at its next key wait (ThrowIfTerminationRequested).
//   SIGWINCH (and SIGCONT) set the resize flag. Each also writes a byte to a pipe
//   (SignalWakeFd), so a wait blocked in poll() on it wakes at once, however
//   close to the start of the wait the signal came.
// - While the full screen is up (RestoreArmed(true)), a crash signal
//   (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT) writes the recorded
//   restore sequence and the terminal modes saved at install back before the
//   process dies as it would have; std::terminate and exit call `give_back`.
// Internal to platform/real/.
#pragma once

namespace korvant {

// Saves the terminal modes and installs the handlers; `give_back` restores
// the terminal on std::terminate and at exit.
void InstallTerminalSignals(void (*give_back)());
// Puts the handlers back as they were before InstallTerminalSignals.
void RemoveTerminalSignals();

// Records the terminal's own sequence that leaves the full screen (its
// sgr0, cnorm, rmkx and rmcup capabilities), for the crash path.
void RecordRestoreSequence();
// Whether a crash must give the terminal back (the full screen is up).
void RestoreArmed(bool armed);

// A terminal that is gone (hang-up seen on poll) ends the program as a
// SIGHUP does.
void NoteTerminalGone();
void ThrowIfTerminationRequested();

// The read end of the wake-up pipe (-1 if it could not be made), and the
// emptying of it after a wait woke.
int SignalWakeFd();
void ClearSignalWakes();
// The terminal's size changed since the last TakeResize.
bool ResizePending();
bool TakeResize();

}  // namespace korvant
