/*
 * Registers the rebuild command with its one flag, --compact. Parsing writes into a shared
 * RebuildOptions, and the callback leaves a closure in choice.run that hands it to RunRebuild once
 * RunCommandLine has entered the folder.
 */
#include <memory>

#include "app/command_parts.h"
#include "commands/rebuild.h"

namespace korvant {

void AddRebuildParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "rebuild", "make a new index and map file from the data file alone",
                             /*takes_folder=*/true);
  sub->footer(
      "Makes KORVANT.ISI and KORVANT.MAP again from KORVANT.DAT, each live record at\n"
      "its own number; the old files are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n"
      "With --compact the data file is rewritten with its live records only, numbered\n"
      "again from 1 (the old one kept as KORVANT.DAT.BAK). A rebuild stopped at any\n"
      "moment is finished by whoever opens the folder next. Exit status 0 done,\n"
      "1 more than 32767 records (nothing changed), 2 the files cannot be read or\n"
      "the catalogue is in use.");
  // Shared so that the flag still has a place to write to after this function has returned; the
  // closure's copy keeps it alive until RunRebuild is called.
  auto options = std::make_shared<RebuildOptions>();
  sub->add_flag("--compact", options->compact, "also rewrite KORVANT.DAT with its live records only, numbered from 1");
  sub->callback([&choice, options] { choice.run = [options](CommandEnv& env) { return RunRebuild(env, *options); }; });
}

}  // namespace korvant
