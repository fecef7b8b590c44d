#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/ascii_case.h"
#include "platform/input.h"
#include "platform/real/process.h"
#include "platform/real/real_platform.h"
#include "platform/real/terminal_text.h"
#include "platform/shipped.h"

namespace korvant {

namespace {

// The start of what a child wrote to `fd` (a memory file it had as its
// standard error); the file is closed.
constexpr size_t kMaxErrorOutput = 4096;

std::string ReadBackAndClose(int fd) {
  std::string bytes(kMaxErrorOutput, '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  ::close(fd);
  return bytes;
}

}  // namespace

ShellResult RealShell::Type(std::string_view name) {
  console_.Suspend();  // the text goes below what the terminal shows
  std::fflush(stdout);
  // A pipe or a device is refused, never waited on.
  RealFiles files;
  std::unique_ptr<InputFile> file;
  std::string bytes;
  Status read = InputFile::Open(files, std::string(name), file);
  if (read.ok()) read = file->ReadToEnd(bytes);
  ShellResult result;
  result.started = true;
  if (!read.ok()) {
    WriteAll(STDOUT_FILENO, read.kind() == Status::Kind::kMissing ? "File not found - " + std::string(name) + "\r\n"
                                                                  : read.ForStderr() + "\r\n");
    result.exit_status = 1;
    return result;
  }
  // The old shell wrote the text through the console, where bell,
  // backspace, tab, line feed and carriage return act as controls.
  WriteAll(STDOUT_FILENO, TerminalText(TypeText(bytes), Utf8Locale(), Controls::kConsole));
  return result;
}

RealShell::RealShell(TerminalConsole& console, const std::string& program)
    : console_(console), shipped_folders_(ShippedProgramFolders(program)) {}

std::vector<std::string> RealShell::Candidates(const std::string& name) {
  return process::ProgramCandidates(name, true, shipped_folders_);
}

bool RealShell::CanRun(std::string_view program) { return !Candidates(std::string(program)).empty(); }

ShellResult RealShell::Run(std::string_view command_line) {
  std::vector<std::string> words = process::SplitBlanks(command_line);
  ShellResult result;
  if (words.empty()) {
    result.started = true;
    return result;
  }
  if (SameIgnoringAsciiCase(words[0], "TYPE") && words.size() == 2) return Type(words[1]);

  std::vector<std::string> paths = Candidates(words[0]);
  if (paths.empty()) {
    result.message = words[0] + ": program not found";
    return result;
  }
  console_.SuspendShowingScreen();
  std::fflush(stdout);
  // One that the system refuses (a format it cannot start, a missing
  // interpreter) is passed over; the first refusal is what the user hears.
  // The child's standard error goes to a memory file and comes back in the
  // result: on the terminal the redrawn screen would hide it at once.
  std::string first_error;
  for (const std::string& path : paths) {
    process::StartOptions options;
    options.stderr_fd = ::memfd_create("korvant-child-stderr", MFD_CLOEXEC);
    process::Child child = process::Start(path, words, options);
    if (child.error.empty()) {
      result.started = true;
      try {
        // An end signal ends the child and the wait at once.
        result.exit_status = process::WaitUnlessEnding(child.pid);
      } catch (...) {
        if (options.stderr_fd >= 0) ::close(options.stderr_fd);
        throw;
      }
      if (options.stderr_fd >= 0) result.error_output = ReadBackAndClose(options.stderr_fd);
      console_.Resume();
      return result;
    }
    if (options.stderr_fd >= 0) ::close(options.stderr_fd);
    if (first_error.empty()) first_error = child.error;
  }
  console_.Resume();
  result.message = words[0] + ": " + first_error;
  return result;
}

}  // namespace korvant
