// korvant import: the rows of a CSV file added in file order, each exactly
// as an Add through the form stores it. Every row is checked before the
// first write; any problem is listed, one line each, and nothing changes.
#pragma once

#include <string>

#include "commands/command.h"

namespace korvant {

struct ImportOptions {
  bool dry_run = false;  // check and report, write nothing
  std::string file;      // "-": standard input
};

// The file's bytes, read before the catalogue's folder is entered, so that
// FILE names a file from where korvant was started.
struct ImportInput {
  std::string name;  // as messages show it
  std::string bytes;
  Status problem;  // why it could not be opened
};

ImportInput ReadImportInput(CommandEnv& env, const std::string& file);
int RunImport(CommandEnv& env, const ImportOptions& options, const ImportInput& input);

}  // namespace korvant
