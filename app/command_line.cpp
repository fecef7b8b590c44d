#include "app/command_line.h"

#include <exception>
#include <vector>

#include "app/command_parts.h"

namespace korvant {

namespace {

// Each command's parser, one file each (app/cli_<name>.cpp). The order is
// the order --help lists them in.
using AddParser = void (*)(CLI::App&, CommandChoice&);
const std::vector<AddParser>& Parsers() {
  static const std::vector<AddParser> parsers = {
      AddInitParser, AddExportParser, AddImportParser, AddCheckParser, AddRebuildParser, AddPdfParser,
  };
  return parsers;
}

const char* const kFooter =
    "With no command, korvant runs the catalogue in the current folder, or in\n"
    "the one --folder DIR names.\n"
    "KORVANT_PRINTER sets where reports go: a file or device (appended to),\n"
    "'|command args' (each report piped to it), a name ending in .pdf (each\n"
    "report its own PDF) or 'pdf|command args' (each report's PDF piped to\n"
    "it); KORVANT_PDF_PAPER=a4 for A4. Unset: LPT1.PRN.\n"
    "korvant COMMAND --help describes a command; man korvant tells all.";
// --folder's line in the help, before the command word and after it.
const char* const kFolderHelp = "the catalogue's folder (default: the current one)";

// The folder given before the command word, merged with the one given
// after it: one folder at most, and only for a command that takes one.
// Empty when all is well, else the usage error.
std::string TakeFolderBefore(CLI::App& app, const std::string& before, CommandChoice& choice) {
  for (const CLI::App* sub : app.get_subcommands()) {
    const CLI::Option* own = sub->get_option_no_throw("--folder");
    if (own == nullptr)
      return sub->get_name() + " takes no --folder (korvant " + sub->get_name() + " --help describes it)";
    if (own->count() > 0)
      return "--folder: given twice, before and after the command word (korvant --help lists the commands)";
  }
  choice.folder = before;
  return "";
}

}  // namespace

CLI::App* AddCommand(CLI::App& app, CommandChoice& choice, const std::string& name, const std::string& description,
                     bool takes_folder) {
  CLI::App* sub = app.add_subcommand(name, description);
  if (takes_folder) {
    sub->add_option("--folder", choice.folder, kFolderHelp)->type_name("DIR");
  }
  return sub;
}

int RunCommandLine(int argc, const char* const* argv, CommandEnv& env, const EnterFolder& enter_folder,
                   const RunCatalogueHere& run_catalogue) {
  CLI::App app("korvant: a catalogue of a personal software collection", "korvant");
  app.set_version_flag("--version", std::string("korvant ") + KORVANT_VERSION);
  app.footer(kFooter);
  app.require_subcommand(0, 1);
  CommandChoice choice;
  std::string folder_before;
  CLI::Option* before = app.add_option("--folder", folder_before, kFolderHelp)->type_name("DIR");
  for (AddParser add : Parsers()) add(app, choice);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    env.streams.Out(app.help());
    return kExitDone;
  } catch (const CLI::CallForAllHelp&) {
    env.streams.Out(app.help("", CLI::AppFormatMode::All));
    return kExitDone;
  } catch (const CLI::CallForVersion& e) {
    env.streams.Out(std::string(e.what()) + "\n");
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (what.empty()) what = "cannot read the command line";
    SayError(env, what + " (korvant --help lists the commands)");
    return kExitCannot;
  }
  if (before->count() > 0) {
    if (const std::string wrong = TakeFolderBefore(app, folder_before, choice); !wrong.empty()) {
      SayError(env, wrong);
      return kExitCannot;
    }
  } else if (!choice.run) {
    // Options alone (none that ends the program, such as --version).
    SayError(env, "no command given (korvant --help lists the commands)");
    return kExitCannot;
  }
  if (choice.before_folder) choice.before_folder(env);
  if (!choice.folder.empty()) {
    if (const Status entered = enter_folder(choice.folder); !entered.ok()) {
      SayError(env, entered.ForStderr());
      return kExitCannot;
    }
  }
  // `korvant --folder DIR` alone: the catalogue, in DIR.
  if (!choice.run) return run_catalogue();
  const int status = choice.run(env);
  // What went to standard output is the command's result: a failure to
  // write it is a failure of the command, never a success.
  if (!env.streams.OutFailure().ok()) {
    SayError(env, env.streams.OutFailure().ForStderr());
    return kExitCannot;
  }
  return status;
}

}  // namespace korvant
