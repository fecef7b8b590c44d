// The built program run as a user runs it from a shell, for end-to-end tests
// of its commands: the korvant of the build folder the tests run from
// (KORVANT_BUILD_DIR), its outputs caught in files, its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {

struct BinaryRun {
  int status = -1;
  std::string out, err;
};

// build/korvant; empty when KORVANT_BUILD_DIR is not set.
inline std::filesystem::path BuiltKorvant() {
  const char* build = std::getenv("KORVANT_BUILD_DIR");
  return build ? std::filesystem::path(build) / "korvant" : std::filesystem::path();
}

// `korvant ARGS` (ARGS already quoted for sh) in folder `where`, standard
// input from `in`; its outputs go through files in `scratch`.
inline BinaryRun RunBinary(const std::filesystem::path& korvant, const std::filesystem::path& where,
                           const std::string& args, const std::filesystem::path& scratch,
                           const std::filesystem::path& in = "/dev/null") {
  const std::filesystem::path out = scratch / "out", err = scratch / "err";
  const std::string command = "cd " + ShellQuote(where.string()) + " && " + ShellQuote(korvant.string()) + " " +
                              args + " <" + ShellQuote(in.string()) + " >" + ShellQuote(out.string()) + " 2>" +
                              ShellQuote(err.string());
  const int raw = std::system(command.c_str());
  BinaryRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = TempFolder::Read(out);
  run.err = TempFolder::Read(err);
  return run;
}

}  // namespace korvant::testing
