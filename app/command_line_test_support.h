// The command line run as main runs it, on MemoryFiles and MemoryStreams:
// what it wrote, its exit status and the folders it entered.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files_memory.h"
#include "tests/support/command_run.h"

namespace korvant::testing {

// `korvant ARGS`; `input` is standard input, `program` the running
// korvant's own path. Each --folder entered goes into `folders`, in order,
// when it is given. The catalogue itself, when the command line asks for
// it, only says "the catalogue ran" on standard output.
inline Ran RunKorvant(MemoryFiles& files, std::vector<const char*> args, const std::string& input = "",
                      const std::string& program = "", std::vector<std::string>* folders = nullptr) {
  args.insert(args.begin(), "korvant");
  return RunOn(
      files,
      [&](CommandEnv& env) {
        return RunCommandLine(
            static_cast<int>(args.size()), args.data(), env,
            [&](const std::string& folder) {
              if (folders) folders->push_back(folder);
              return Status();
            },
            [&env] {
              env.streams.Out("the catalogue ran\n");
              return 0;
            });
      },
      input, program);
}

}  // namespace korvant::testing
