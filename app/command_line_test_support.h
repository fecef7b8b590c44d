// The command line run as main runs it, on MemoryFiles and MemoryStreams:
// what it wrote, its exit status and the folders it entered.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files_memory.h"

namespace korvant::testing {

struct CommandLineRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> folders;  // each --folder entered, in order
};

// `korvant ARGS`; `input` is standard input, `program` the running
// korvant's own path.
inline CommandLineRun RunKorvant(MemoryFiles& files, std::vector<const char*> args, const std::string& input = "",
                                 const std::string& program = "") {
  args.insert(args.begin(), "korvant");
  MemoryStreams streams(input);
  CommandEnv env{files, streams, program};
  CommandLineRun ran;
  ran.status = RunCommandLine(static_cast<int>(args.size()), args.data(), env, [&](const std::string& folder) {
    ran.folders.push_back(folder);
    return Status();
  });
  ran.out = streams.out();
  ran.err = streams.err();
  return ran;
}

}  // namespace korvant::testing
