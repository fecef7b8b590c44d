#include "app/command_parts.h"
#include "commands/check.h"

namespace korvant {

void AddCheckParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "check",
                             "Read the three catalogue files without changing them and print one line for every "
                             "disagreement among them (status 0 agree, 1 disagree, 2 unreadable)",
                             /*takes_folder=*/true);
  sub->callback([&choice] { choice.run = [](CommandEnv& env) { return RunCheck(env); }; });
}

}  // namespace korvant
