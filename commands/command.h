// What every command beside the catalogue is handed, and what it gives back.
// A command is a plain function over this: app/ parses the command line
// (CLI11), enters the folder that --folder names and calls it; tests call it
// on MemoryFiles and MemoryStreams.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/streams.h"

namespace korvant {

// Exit statuses, the same for every command.
inline constexpr int kExitDone = 0;       // done
inline constexpr int kExitDataFault = 1;  // the data or the input is at fault; nothing was changed
inline constexpr int kExitCannot = 2;     // a usage error, or a file or folder that cannot be read or written

struct CommandEnv {
  Files& files;         // the catalogue's folder
  Streams& streams;     // standard input, output and error
  std::string program;  // the running korvant's own path ("" when unknown)
};

// One line on standard error: "korvant: " + text + "\n".
inline void SayError(CommandEnv& env, const std::string& text) { env.streams.Err("korvant: " + text + "\n"); }

// A read of standard input that failed (never taken for its end), as every
// command that reads it words it: "cannot read standard input: REASON".
inline std::string StandardInputFailure(const Status& read) { return "cannot read standard input: " + read.reason(); }

}  // namespace korvant
