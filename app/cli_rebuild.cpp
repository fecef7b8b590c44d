#include <memory>

#include "app/command_parts.h"
#include "commands/rebuild.h"

namespace korvant {

void AddRebuildParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "rebuild",
                             "Make a new index (KORVANT.ISI) and map file (KORVANT.MAP) from the data file alone; "
                             "the old ones are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK",
                             /*takes_folder=*/true);
  auto options = std::make_shared<RebuildOptions>();
  sub->add_flag("--compact", options->compact,
                "also rewrite KORVANT.DAT with its live records only, numbered again from 1 "
                "(the old one kept as KORVANT.DAT.BAK)");
  sub->callback([&choice, options] {
    choice.run = [options](CommandEnv& env) { return RunRebuild(env, *options); };
  });
}

}  // namespace korvant
