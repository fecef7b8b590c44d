#include <memory>

#include "app/command_parts.h"
#include "commands/import.h"

namespace korvant {

void AddImportParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "import", "add the rows of a CSV file, each as the form's Add would", true);
  auto options = std::make_shared<ImportOptions>();
  sub->add_flag("--dry-run", options->dry_run, "check every row and report, write nothing");
  sub->add_option("FILE", options->file, "the CSV file (- for standard input)")->required();
  sub->footer(
      "The header row names the columns by the labels korvant export writes, in any\n"
      "order; a missing column is blank. Every row is checked first: any problem is\n"
      "listed as FILE:LINE: column: what, and nothing is written. Exit status 0 done,\n"
      "1 a problem in the file or the catalogue (nothing changed), 2 a file that\n"
      "cannot be read or a catalogue in use.");
  sub->callback([&choice, options] {
    auto input = std::make_shared<ImportInput>();
    choice.before_folder = [options, input](CommandEnv& env) { *input = ReadImportInput(env, options->file); };
    choice.run = [options, input](CommandEnv& env) { return RunImport(env, *options, *input); };
  });
}

}  // namespace korvant
