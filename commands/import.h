// korvant import: the rows of a CSV file added in file order, each exactly
// as an Add through the form stores it, all of them or none. The file is
// read as a stream and every row checked before anything is written; any
// problem is said, one line each, and nothing changes. The adds are made on
// a copy of the catalogue in memory, the three files written whole under
// their .NEW names and put in place through the intent file
// (storage/rebuild_step.h), so that whatever stops the import leaves the
// catalogue as it was or with every row. What it says: import_words.h.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/command.h"
#include "platform/input.h"

namespace korvant {

// How Date Purchased is read: as it is written, or as a date in one of
// three orders, stored as the form stores a date (MM/DD/YY).
enum class DateOrder { kAsWritten, kIso, kMdy, kDmy };

struct ImportOptions {
  bool dry_run = false;  // check and report, write nothing
  std::string file;      // "-": standard input
  // Another manager's columns: FROM read as the catalogue's column TO.
  std::vector<std::pair<std::string, std::string>> map;
  std::vector<std::string> ignore;  // columns passed over
  bool ignore_unknown = false;      // every column not of the catalogue passed over
  DateOrder dates = DateOrder::kAsWritten;
  bool decimal_comma = false;  // an Amount's "19,99" is 19.99
  bool overflow_mark = false;  // an Amount too large is stored as the form does (the overflow mark)
  bool cut = false;            // a text longer than its field is cut to it
  bool replace = false;        // a character the code page lacks becomes its nearest form
};

// "" when TO is one of the catalogue's columns, else the usage error that
// lists them; likewise for the FROM=TO form of --map.
std::string CheckMapOption(const std::string& from_to, std::pair<std::string, std::string>& parsed);

// The input, opened before the catalogue's folder is entered (so that FILE
// names a file from where korvant was started) and read while the import
// runs.
struct ImportInput {
  std::string name;  // as messages show it
  Input* input = nullptr;
  std::unique_ptr<Input> file;  // when it is a file
  bool standard_input = false;
  Status problem;  // why it could not be opened
};

ImportInput OpenImportInput(CommandEnv& env, const std::string& file);
int RunImport(CommandEnv& env, const ImportOptions& options, ImportInput& input);

// korvant import --template: the header row of the catalogue's columns.
int RunImportTemplate(CommandEnv& env);

}  // namespace korvant
