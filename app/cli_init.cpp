// korvant init [DIR]: commands/init.h.
#include <memory>

#include "app/command_parts.h"
#include "commands/init.h"

namespace korvant {

void AddInitParser(CLI::App& app, CommandChoice& choice) {
  // No --folder here, as DIR names the folder. RunCommandLine also refuses a --folder given before
  // the word init.
  CLI::App* init = AddCommand(app, choice, "init",
                              "make DIR (default: the current folder) ready for a catalogue; "
                              "overwrites nothing",
                              false);
  init->footer(
      "Creates DIR when it is missing and copies the installed start-up text USR.SCR\n"
      "into it when it has none; never overwrites or deletes anything. Says what it\n"
      "did, one line each: created DIR, copied USR.SCR, kept USR.SCR. Exit status\n"
      "0 done, 1 DIR is not a folder or cannot be written, 2 a usage error.");
  // Shared because parsing fills it after this function has returned, and RunInit reads it later
  // still. Without DIR it stays empty, which RunInit takes as the current folder.
  auto folder = std::make_shared<std::string>();
  init->add_option("DIR", *folder, "the catalogue's folder");
  init->callback([&choice, folder] { choice.run = [folder](CommandEnv& env) { return RunInit(env, *folder); }; });
}

}  // namespace korvant
