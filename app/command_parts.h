// How a command joins the command line: its app/cli_<name>.cpp adds a
// subcommand with its options and, in the callback, says what runs. Only
// app/ sees CLI11; the commands themselves take plain option structs.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

#include "commands/command.h"

namespace korvant {

struct CommandChoice {
  std::function<int(CommandEnv&)> run;  // set when a command was chosen
  // Runs before --folder's folder is entered: for a command that reads a
  // file named on the command line from where korvant was started.
  std::function<void(CommandEnv&)> before_folder;
  std::string folder;  // --folder DIR; "" for the current folder
};

// A subcommand `name`; with `takes_folder` it gets --folder DIR.
CLI::App* AddCommand(CLI::App& app, CommandChoice& choice, const std::string& name, const std::string& description,
                     bool takes_folder);

// Each command's parser (app/cli_<name>.cpp).
void AddInitParser(CLI::App& app, CommandChoice& choice);
void AddExportParser(CLI::App& app, CommandChoice& choice);
void AddImportParser(CLI::App& app, CommandChoice& choice);
void AddCheckParser(CLI::App& app, CommandChoice& choice);
void AddRebuildParser(CLI::App& app, CommandChoice& choice);
void AddPdfParser(CLI::App& app, CommandChoice& choice);

}  // namespace korvant
