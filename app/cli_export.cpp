#include <map>
#include <memory>

#include "app/command_parts.h"
#include "commands/export.h"

namespace korvant {

void AddExportParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "export", "write every live record to standard output (CSV or JSON)", true);
  auto options = std::make_shared<ExportOptions>();
  const std::map<std::string, ExportOptions::Format> formats = {{"csv", ExportOptions::Format::kCsv},
                                                                {"json", ExportOptions::Format::kJson}};
  const std::map<std::string, ExportOptions::Order> orders = {{"key", ExportOptions::Order::kKey},
                                                              {"record", ExportOptions::Order::kRecord}};
  sub->add_option("--format", options->format, "csv (RFC 4180, the default) or json")
      ->transform(CLI::CheckedTransformer(formats))
      ->option_text("csv|json");
  sub->add_option("--order", options->order, "key (the index's order, the default) or record (record numbers)")
      ->transform(CLI::CheckedTransformer(orders))
      ->option_text("key|record");
  sub->footer(
      "Columns: the seventeen field labels, Program to Remarks. Read-only: nothing on\n"
      "disk changes. Exit status 0 done, 1 the index is damaged (--order key), 2 the\n"
      "catalogue cannot be read or is in use.");
  sub->callback([&choice, options] { choice.run = [options](CommandEnv& env) { return RunExport(env, *options); }; });
}

}  // namespace korvant
