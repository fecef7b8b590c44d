/*
 * Registers the import command, checks what its options say and leaves the work to RunImport or
 * RunImportTemplate. Plain flags are parsed straight into a shared ImportOptions; values that need
 * checking or translating wait in Words until the callback converts them. For an import the
 * callback sets two steps: RunCommandLine calls choice.before_folder, which opens the input, then
 * enters --folder, then calls choice.run. A relative FILE is therefore opened before the folder
 * changes.
 */
#include <memory>

#include "app/command_parts.h"
#include "commands/import.h"

namespace korvant {

namespace {

// The worked example of --help and the manual page: another manager's file.
const char* const kFooter =
    "The header row names the columns by the labels korvant export writes (import\n"
    "--template writes it), in any order; a missing column is blank. The file is\n"
    "read as a stream and every row checked first: each problem is one line\n"
    "FILE:LINE: column: what, and then nothing is written; each note (a row taken\n"
    "otherwise than written: cut, replaced, a line break, an Amount stored as the\n"
    "overflow mark) is one line too. All the rows are added or none, whatever\n"
    "stops the import. Exit status 0 done, 1 a problem in the file or the\n"
    "catalogue (nothing changed), 2 a file that cannot be read or a catalogue in\n"
    "use.\n"
    "\n"
    "Problems: no header row; columns not in the catalogue; a column named twice;\n"
    "an option's column not in the file; the number of fields; quoting; lines\n"
    "that end in CR alone; a row over 64 KiB; more rows than the catalogue has\n"
    "room for; not UTF-8; a control character or the picture of one (such as \u266a\n"
    "or \u2666); a character not in code page 437; a text longer than its field; an\n"
    "empty Program; an Amount that is not a number or is more than the field\n"
    "holds; a date that is none.\n"
    "\n"
    "Example: games.csv, from another collection manager:\n"
    "  Title,Genre,Bought,Price,Comments\n"
    "  \"Zork I \u2013 The Great Underground Empire\",Adventure,1988-11-02,$19.99,\"Boxed,\n"
    "  complete\"\n"
    "is brought in by\n"
    "  korvant import --map Title=Program --map Genre=Type \\\n"
    "    --map 'Bought=Date Purchased' --map 'Price=Amount ($)' \\\n"
    "    --map Comments=Remarks --dates iso --cut --replace games.csv\n"
    "which says\n"
    "  games.csv:2: Program: \u2013 (U+2013) replaced by -\n"
    "  games.csv:2: Program: cut to 25 characters\n"
    "  games.csv:2: Remarks: a line break became a blank\n"
    "  games.csv: 1 record added; 3 notes (cut: 1, line break: 1, replaced: 1)\n"
    "and stores Program \"Zork I - The Great Underg\", Type \"Adventure\", Date\n"
    "Purchased \"11/02/88\", Amount 19.99 and Remarks \"Boxed, complete\".";

}  // namespace

void AddImportParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "import", "add the rows of a CSV file, each as the form's Add would", true);
  struct Words {
    std::vector<std::string> map;
    std::string dates;
    bool template_only = false;
  };
  // Both blocks are shared because the options write into them after this function has returned;
  // the closures' copies keep the import's options alive until it has run.
  auto options = std::make_shared<ImportOptions>();
  auto words = std::make_shared<Words>();
  sub->add_flag("--dry-run", options->dry_run, "check every row and report, write nothing");
  // allow_extra_args(false) holds each --map to one value. Without it `--map Title=Program
  // games.csv` would take games.csv as a second mapping and leave FILE empty.
  sub->add_option("--map", words->map, "read the file's column FROM as the catalogue's column TO (repeatable)")
      ->type_name("FROM=TO")
      ->allow_extra_args(false);
  sub->add_option("--ignore", options->ignore, "pass over the file's column COLUMN (repeatable)")
      ->type_name("COLUMN")
      ->allow_extra_args(false);
  sub->add_flag("--ignore-unknown", options->ignore_unknown, "pass over every column not of the catalogue");
  sub->add_option("--dates", words->dates, "read Date Purchased as YYYY-MM-DD, MM/DD/YYYY or DD/MM/YYYY")
      ->check(CLI::IsMember({"iso", "mdy", "dmy"}))
      ->option_text("iso|mdy|dmy");
  sub->add_flag("--decimal-comma", options->decimal_comma, "read an Amount's 19,99 as 19.99");
  sub->add_flag("--overflow-mark", options->overflow_mark,
                "store an Amount the field cannot hold as the form does (\u2666\u2666\u2666\u2666\u2666\u2666)");
  sub->add_flag("--cut", options->cut, "cut a text longer than its field to the field's width");
  sub->add_flag("--replace", options->replace,
                "replace a character not in code page 437 by its nearest form (\u2013 to -)");
  sub->add_flag("--template", words->template_only, "write the header row of the catalogue's columns and end");
  // Not marked required(), since --template runs without a FILE; the callback asks for it instead.
  sub->add_option("FILE", options->file, "the CSV file (- for standard input)");
  sub->footer(kFooter);
  sub->callback([&choice, options, words] {
    // Comes before the FILE check, and leaves before_folder unset so that no input is opened.
    if (words->template_only) {
      choice.run = [](CommandEnv& env) { return RunImportTemplate(env); };
      return;
    }
    // Callbacks run inside app.parse, so RunCommandLine catches this like the parser's own errors:
    // one line and status 2.
    if (options->file.empty()) throw CLI::RequiredError("FILE");
    for (const std::string& from_to : words->map) {
      std::pair<std::string, std::string> parsed;
      // An empty answer means the mapping is good and parsed holds its two halves; otherwise the
      // answer is the text of the usage error. The first wrong mapping ends the parse, before any
      // input is opened.
      if (const std::string wrong = CheckMapOption(from_to, parsed); !wrong.empty()) throw CLI::ValidationError(wrong);
      options->map.push_back(parsed);
    }
    // Without --dates none of the three matches, and options->dates keeps the value ImportOptions
    // starts with.
    if (words->dates == "iso") options->dates = DateOrder::kIso;
    if (words->dates == "mdy") options->dates = DateOrder::kMdy;
    if (words->dates == "dmy") options->dates = DateOrder::kDmy;
    // Carries the opened input from before_folder to run. The first fills it and the second reads
    // it, so they must be called in that order.
    auto input = std::make_shared<ImportInput>();
    choice.before_folder = [options, input](CommandEnv& env) { *input = OpenImportInput(env, options->file); };
    choice.run = [options, input](CommandEnv& env) { return RunImport(env, *options, *input); };
  });
}

}  // namespace korvant
