// The command line. `korvant` alone is the catalogue (RunCatalogue); a
// command word runs that command beside it and ends. One parser (CLI11) for
// all of them: every command takes --help and, where it works on a
// catalogue, --folder DIR on either side of the command word. Parser errors and unknown
// commands are one line on standard error and exit status 2.
#pragma once

#include <functional>
#include <string>

#include "commands/command.h"

namespace korvant {

// Enters the folder a command works in, or says why not.
using EnterFolder = std::function<Status(const std::string& folder)>;
// Runs the catalogue in the current folder; its exit status.
using RunCatalogueHere = std::function<int()>;

// argv as main has it (argv[0] the program); argc must be at least 2.
// `korvant --folder DIR` alone enters DIR and runs the catalogue there.
// Returns the exit status.
int RunCommandLine(int argc, const char* const* argv, CommandEnv& env, const EnterFolder& enter_folder,
                   const RunCatalogueHere& run_catalogue);

}  // namespace korvant
