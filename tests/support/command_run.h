// A command's run as the tests see it: its exit status and what it wrote to
// standard output and standard error. The one type for every way the tests
// run one: a command function on files with its streams in memory (RunOn
// here), the command line as main runs it (app/command_line_test_support.h)
// and the built program from a shell (tests/e2e/end_to_end_test_support.h).
#pragma once

#include <functional>
#include <string>

#include "commands/command.h"

namespace korvant::testing {

// The header row export writes of the seventeen labels, CR LF included.
inline const std::string kCsvHeader =
    "Program,Type,Disk #,Location,Date Purchased,Amount ($),Other Programs on Disk,Commercial,Public Domain,"
    "Manual,Protected,Opinion: Outstanding,Opinion: Very Good,Opinion: Good,Opinion: Fair,Opinion: Poor,"
    "Remarks\r\n";

struct Ran {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string out, err;
};

// `command` on `files`, standard input `input`; `program` is the running
// korvant's own path as the command is told it.
inline Ran RunOn(Files& files, const std::function<int(CommandEnv&)>& command, const std::string& input = "",
                 const std::string& program = "") {
  MemoryStreams streams(input);
  CommandEnv env{files, streams, program};
  Ran ran;
  ran.status = command(env);
  ran.out = streams.out();
  ran.err = streams.err();
  return ran;
}

}  // namespace korvant::testing
