// korvant init [DIR]: commands/init.h.
#include <memory>

#include "app/command_parts.h"
#include "commands/init.h"

namespace korvant {

void AddInitParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* init = AddCommand(app, choice, "init",
                              "make DIR (default: the current folder) ready for a catalogue; "
                              "overwrites nothing",
                              false);
  auto folder = std::make_shared<std::string>();
  init->add_option("DIR", *folder, "the catalogue's folder");
  init->callback([&choice, folder] { choice.run = [folder](CommandEnv& env) { return RunInit(env, *folder); }; });
}

}  // namespace korvant
