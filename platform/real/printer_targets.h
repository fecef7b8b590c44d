// The printer's real targets (platform/byte_target.h): a file or a device,
// appended to, and a command that gets each job on its standard input, run
// without a shell. The Printer gathers the blocks, waits and words the
// faults; these move bytes with non-blocking writes, so that a printer that
// takes nothing is waited for in looks, never in a write that does not end.
// app/ chooses between them, and the PDF target, from KORVANT_PRINTER.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/byte_target.h"

namespace korvant {

// A reader that goes away (a command that stops reading, a FIFO's reader)
// must give a write error, not end the program: SIGPIPE is ignored. Each
// target does it as it is made; app/ does it once at the start.
void IgnoreBrokenPipes();

// A file or a device, opened for each job, appended to, closed at its end:
// flushed, never synced (a printout is not kept data). A job that went to a
// regular file is delivered to it (the report program names it).
class FileTarget : public ByteTarget {
 public:
  explicit FileTarget(std::string name);
  ~FileTarget() override;
  FileTarget(const FileTarget&) = delete;
  FileTarget& operator=(const FileTarget&) = delete;

  Kind kind() const override { return Kind::kPrinter; }
  const std::string& Name() const override { return name_; }
  Result Open() override;
  Result Offer(std::string_view bytes) override;
  bool AwaitRoom(int milliseconds) override;
  Closed Close(int milliseconds) override;
  void Abandon() override;
  bool Ending() const override;

 private:
  std::string name_;
  int fd_ = -1;
  bool regular_ = false;  // the job's file is a regular file
};

// "command args": the words split on blanks, the program found on PATH and
// started for each job. Its standard output is dropped (it must not land on
// the full screen), its error output kept for the message; the end of the
// job is the end of its input, and its exit status is the job's.
class CommandTarget : public ByteTarget {
 public:
  explicit CommandTarget(std::string command_line);
  ~CommandTarget() override;
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;

  Kind kind() const override { return Kind::kCommand; }
  const std::string& Name() const override { return command_line_; }
  Result Open() override;
  Result Offer(std::string_view bytes) override;
  bool AwaitRoom(int milliseconds) override;
  Closed Close(int milliseconds) override;
  void Abandon() override;
  bool Ending() const override;

 private:
  std::string command_line_;
  int fd_ = -1;  // the command's standard input
  int pid_ = -1;
  std::FILE* errors_ = nullptr;  // the command's error output
};

}  // namespace korvant
