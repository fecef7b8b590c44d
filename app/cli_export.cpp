/*
 * Registers the export command and turns its two option words into ExportOptions. Parsing fills a
 * shared Words; the callback translates it and leaves a closure in choice.run, which
 * RunCommandLine calls after entering the folder.
 */
#include <memory>

#include "app/command_parts.h"
#include "commands/export.h"

namespace korvant {

void AddExportParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "export", "write every live record to standard output (CSV or JSON)", true);
  struct Words {
    std::string format = "csv", order = "key";
  };
  // Shared because the options keep references to these strings and parsing starts only after this
  // function has returned.
  auto words = std::make_shared<Words>();
  sub->add_option("--format", words->format, "csv (RFC 4180, the default) or json")
      ->check(CLI::IsMember({"csv", "json"}))
      ->option_text("csv|json");
  sub->add_option("--order", words->order, "key (the index's order, the default) or record (record numbers)")
      ->check(CLI::IsMember({"key", "record"}))
      ->option_text("key|record");
  sub->footer(
      "Columns: the seventeen field labels, Program to Remarks. Read-only: nothing on\n"
      "disk changes. Exit status 0 done, 1 the index is damaged (--order key), 2 the\n"
      "catalogue cannot be read or is in use.");
  sub->callback([&choice, words] {
    ExportOptions options;
    // IsMember has already refused other words, so whatever is not json here is csv, given or by
    // default.
    options.format = words->format == "json" ? ExportOptions::Format::kJson : ExportOptions::Format::kCsv;
    options.order = words->order == "record" ? ExportOptions::Order::kRecord : ExportOptions::Order::kKey;
    choice.run = [options](CommandEnv& env) { return RunExport(env, options); };
  });
}

}  // namespace korvant
