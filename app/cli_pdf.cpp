/*
 * Registers the pdf command, which takes two required file names and a paper size. The names are
 * parsed straight into a shared PdfOptions; the paper stays a word until the callback turns it
 * into a pdf::Paper and leaves a closure for RunPdf in choice.run.
 */
#include <memory>

#include "app/command_parts.h"
#include "commands/pdf_command.h"

namespace korvant {

void AddPdfParser(CLI::App& app, CommandChoice& choice) {
  CLI::App* sub = AddCommand(app, choice, "pdf", "render a saved printer file (such as LPT1.PRN) as a PDF", false);
  auto options = std::make_shared<PdfOptions>();
  auto paper = std::make_shared<std::string>("letter");
  sub->add_option("--paper", *paper, "letter (the default) or a4")
      ->check(CLI::IsMember({"letter", "a4"}, CLI::ignore_case))
      ->option_text("letter|a4");
  sub->add_option("IN", options->in, "the printer file (- for standard input)")->required();
  sub->add_option("OUT", options->out, "the PDF to write (- for standard output)")->required();
  sub->footer(
      "Each page of the 11-inch form is one PDF page, laid out as the printer\n"
      "printed it: 10 or 17.1 characters per inch, its left margin, 66 lines.\n"
      "Control codes the printer did not know are skipped and counted on standard\n"
      "error. Exit status 0 done, 2 when IN cannot be read or OUT cannot be written;\n"
      "a failed run leaves OUT as it was.");
  sub->callback([&choice, options, paper] {
    // check() tests the word without regard to case but leaves it as typed, so it is lowered
    // before comparing. Otherwise A4 would pass the check and still give letter.
    options->paper = CLI::detail::to_lower(*paper) == "a4" ? pdf::Paper::kA4 : pdf::Paper::kLetter;
    choice.run = [options](CommandEnv& env) { return RunPdf(env, *options); };
  });
}

}  // namespace korvant
