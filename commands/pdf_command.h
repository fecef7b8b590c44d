// korvant pdf [--paper letter|a4] IN OUT: a saved printer file (LPT1.PRN,
// which may hold many reports) rendered as one PDF, laid out as the
// printer would have printed it (pdf/). "-" is standard input or output.
//
// Exit status 0 when OUT is written (a blank page when IN draws nothing), 2
// when IN cannot be read or OUT cannot be written, with one line on standard
// error. OUT is written whole under a temporary name and renamed into place,
// so a failed run leaves no partial OUT; an OUT that is a device, a FIFO or
// a link is written to as it is, never renamed over. The control codes the
// printer would not have understood are counted and named once on standard
// error; they do not fail the run.
#pragma once

#include <string>

#include "commands/command.h"
#include "pdf/pdf_writer.h"

namespace korvant {

struct PdfOptions {
  std::string in;   // "-": standard input
  std::string out;  // "-": standard output
  pdf::Paper paper = pdf::Paper::kLetter;
};

int RunPdf(CommandEnv& env, const PdfOptions& options);

}  // namespace korvant
