// The real backends of the platform seam, for app/ to wire together:
//
//   TerminalConsole console; RealClock clock; RealFiles files;
//   PrinterSetting setting(files, ProcessId());  // app/printer_setting.h
//   Printer printer(clock, setting); RealShell shell(console);
//   Platform p{console, clock, printer, shell, files};
//
// The printer's targets are in printer_targets.h.
// Tests use the scripted backends (tests/support/scripted_platform.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/real/terminal.h"
#include "platform/shell.h"
#include "platform/streams.h"

namespace korvant {

// The running program's own file (/proc/self/exe), to find what ships
// beside it; "" when the system cannot say.
std::string ProgramPath();
// The running program's process id, for names of its own (a temporary file
// that no other copy of the program shares).
int ProcessId();
// Whether process `pid` still runs (one of another user's counts).
bool ProcessRuns(int pid);

// Local date and time of day; the monotonic time is CLOCK_MONOTONIC.
class RealClock : public Clock {
 public:
  Date Today() override;
  double SecondsSinceMidnight() override;
  double MonotonicSeconds() override;
};

// "TYPE name" writes the file up to its first Ctrl-Z to the plain terminal,
// code page 437 shown as UTF-8. Any other line runs the program directly
// (no /bin/sh): the first word is looked for in the current folder, then on
// PATH, then where korvant's own programs ship (platform/shipped.h, from
// `program`, the running korvant's path), as NAME, NAME.COM, NAME.EXE (then
// the lower-case forms); one that the system refuses to start is passed
// over for the next. The terminal is handed to it until it ends.
class RealShell : public Shell {
 public:
  explicit RealShell(TerminalConsole& console, const std::string& program = ProgramPath());
  ShellResult Run(std::string_view command_line) override;
  bool CanRun(std::string_view program) override;

 private:
  ShellResult Type(std::string_view name);
  std::vector<std::string> Candidates(const std::string& name);
  TerminalConsole& console_;
  std::vector<std::string> shipped_folders_;
};

// POSIX files in the current folder: positional reads and writes, fdatasync,
// flock for the exclusive and the shared lock (and for LockFile, waiting),
// rename, link and mkdir with the folder synced after them.
class RealFiles : public Files {
 public:
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) override;
  bool Exists(const std::string& name) override;
  Status Remove(const std::string& name) override;
  Status Rename(const std::string& from, const std::string& to) override;
  FileKind Kind(const std::string& name) override;
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override;
  bool LinkNew(const std::string& from, const std::string& to) override;
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override;
  bool MakeFolder(const std::string& name) override;
  Status ListFolder(const std::string& folder, std::vector<std::string>& names) override;
  Status LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) override;
  bool IsLink(const std::string& name) override;
  Status WriteInPlace(const std::string& name, std::string_view bytes) override;
};

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with the
// system's "File too large", as a write to a full disk fails, instead of
// ending the process by SIGXFSZ: each program calls it first thing. The
// programs it starts get the signal's default back.
void FailWritesPastTheSizeLimit();

// Standard input, output and error: file descriptors 0, 1 and 2.
class RealStreams : public Streams {
 public:
  RealStreams();
  ~RealStreams() override;
  Input& StandardInput() override { return *input_; }
  void Out(std::string_view bytes) override;
  void Err(std::string_view bytes) override;

 private:
  std::unique_ptr<Input> input_;
};

// Makes `folder` the current folder, where RealFiles names its files.
Status ChangeFolder(const std::string& folder);

}  // namespace korvant
