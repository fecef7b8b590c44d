// The catalogue: wires the real backends together and runs the two programs
// in the current folder, which holds the catalogue's files (or in the one
// --folder names); or, given a command word, runs that command
// (app/command_line.h).
#include <cstdio>
#include <exception>

#include "app/command_line.h"
#include "app/printer_setting.h"
#include "app/run.h"
#include "platform/real/real_platform.h"

namespace {

// The two programs in the current folder, on the real terminal.
int RunTheCatalogue() {
  using namespace korvant;
  RunOutcome outcome;
  try {
    TerminalConsole console;
    RealClock clock;
    RealFiles files;
    PrinterSetting printer_setting(files, ProcessId());
    Printer printer(clock, printer_setting);
    RealShell shell(console);
    Platform platform{console, clock, printer, shell, files};
    try {
      outcome = RunCatalogue(platform);
    } catch (const TerminationRequested&) {
      // Asked to end at a key wait: every file is consistent there.
      outcome = RunOutcome{0, {}};
    }
    printer.EndJob();
  } catch (const FileError& e) {
    outcome = RunOutcome{1, std::string("korvant: ") + e.what()};
  } catch (const std::exception& e) {
    outcome = RunOutcome{1, std::string("korvant: ") + e.what()};
  }
  // The console's destructor has given the terminal back by now.
  if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
  return outcome.exit_status;
}

int RunCommand(int argc, char** argv) {
  using namespace korvant;
  RealFiles files;
  RealStreams streams;
  CommandEnv env{files, streams, ProgramPath()};
  try {
    return RunCommandLine(argc, argv, env, ChangeFolder, RunTheCatalogue);
  } catch (const std::exception& e) {
    SayError(env, e.what());
    return kExitCannot;
  }
}

}  // namespace

int main(int argc, char** argv) {
  korvant::FailWritesPastTheSizeLimit();
  if (argc > 1) return RunCommand(argc, argv);
  return RunTheCatalogue();
}
