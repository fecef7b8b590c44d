// Starting other programs for the real shell and the printer command: words
// split on blanks, a program looked up as the old shell did, started directly
// (never through /bin/sh) with exec failure reported back. Internal to the
// real backends (process_real.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvant::process {

std::vector<std::string> SplitBlanks(std::string_view line);

// Every file `name` could be run from, in the order to try them. A name with
// a '/' is taken as it is. Otherwise with `shell_rules`: the current folder,
// each PATH entry, then each of `last_folders`, trying NAME, NAME.COM,
// NAME.EXE and then their lower-case forms; without: PATH only, the name as
// given. Only executable regular files that the system can start count: an
// ELF program or a "#!" script, so a DOS program brought from the old machine
// is passed over even when its run bit is set.
std::vector<std::string> ProgramCandidates(const std::string& name, bool shell_rules,
                                           const std::vector<std::string>& last_folders = {});
// The first of them.
std::optional<std::string> FindProgram(const std::string& name, bool shell_rules);

struct Child {
  int pid = -1;
  int stdin_fd = -1;  // write end of the child's standard input, when piped
  std::string error;  // set when the program could not be started
};

struct StartOptions {
  bool pipe_stdin = false;
  int stdout_fd = -1;  // -1: inherited
  int stderr_fd = -1;
};

// Starts `path` with `args` (args[0] the name as typed). Returns once the
// program runs or has failed to start; then error is set and pid is -1.
Child Start(const std::string& path, const std::vector<std::string>& args, const StartOptions& options = {});

// Waits for the child; its exit status, or 128 + the signal that ended it.
int Wait(int pid);
// As Wait, but an end signal (kEndSignals, signals.h) pending or arriving
// ends the child (SIGTERM, SIGKILL a second later) and throws
// TerminationRequested: the program ends as at a key wait.
int WaitUnlessEnding(int pid);
// As Wait, for at most `milliseconds`; nothing when the child still runs.
std::optional<int> WaitFor(int pid, int milliseconds);
// Asks the child to end (SIGTERM) and kills it (SIGKILL) when it has not
// ended within `milliseconds`, so no wait on it lasts for good.
void EndChild(int pid, int milliseconds);

}  // namespace korvant::process
