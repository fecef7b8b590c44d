// What every command beside the catalogue is handed, and what it gives back.
// A command is a plain function over this: app/ parses the command line
// (CLI11), enters the folder that --folder names and calls it; tests call it
// on MemoryFiles and MemoryStreams.
#pragma once

#include <string>

#include "core/outside_text.h"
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

// One line on standard error: "korvant: " + text + "\n". What it quotes
// from outside (a file name, a value) never reaches the terminal raw: its
// control characters are named (core/outside_text.h).
inline void SayError(CommandEnv& env, const std::string& text) {
  env.streams.Err("korvant: " + OutsideText(text) + "\n");
}

// A read of standard input that failed (`read` not ok) is no end of it:
// says "cannot read standard input: REASON" and returns the exit status.
// The command has written nothing.
inline int SayStandardInputUnreadable(CommandEnv& env, const Status& read) {
  SayError(env, "cannot read standard input: " + read.reason());
  return kExitCannot;
}

}  // namespace korvant
