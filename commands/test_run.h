// Test helper for the command tests: runs a command on files with its
// standard streams in memory, and gives back its status and what it wrote.
#pragma once

#include <functional>
#include <string>

#include "commands/command.h"

namespace korvant::testing {

struct Ran {
  int status = -1;
  std::string out, err;
};

inline Ran RunOn(Files& files, const std::function<int(CommandEnv&)>& command) {
  MemoryStreams streams;
  CommandEnv env{files, streams, ""};
  Ran ran;
  ran.status = command(env);
  ran.out = streams.out();
  ran.err = streams.err();
  return ran;
}

}  // namespace korvant::testing
