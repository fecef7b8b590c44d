// The catalogue: wires the real backends together and runs the two programs.
// Runs in the current folder, which holds the catalogue's files.
#include <cstdio>
#include <exception>

#include "app/run.h"
#include "platform/real/real_platform.h"

int main() {
  using namespace korvant;
  RunOutcome outcome;
  try {
    TerminalConsole console;
    RealClock clock;
    RealPrinter printer;
    RealShell shell(console);
    RealFiles files;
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
