/*
 * Registers the check command: its help line, a footer with the exit statuses, and a callback that
 * only stores RunCheck in choice.run, so no file is read until RunCommandLine has parsed the whole
 * line and entered the folder.
 */
#include "app/command_parts.h"
#include "commands/check.h"

namespace korvant {

void AddCheckParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub =
      AddCommand(app, choice, "check", "report every disagreement among the three catalogue files, changing nothing",
                 /*takes_folder=*/true);
  sub->footer(
      "Reads KORVANT.DAT, KORVANT.ISI and KORVANT.MAP without changing them and prints\n"
      "one line for each disagreement, FILE: node N: what or FILE: record N: what.\n"
      "Exit status 0 when they agree, 1 when they do not, 2 when they cannot be read\n"
      "or the catalogue is in use.");
  sub->callback([&choice] { choice.run = [](CommandEnv& env) { return RunCheck(env); }; });
}

}  // namespace korvant
