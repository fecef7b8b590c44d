// The PDF printer target: KORVANT_PRINTER naming a file that ends in ".pdf"
// (any case). Each print job becomes a PDF file of its own: the bytes are
// laid out as they arrive, by one layout for the whole run, so the printer's
// settings (condensed print, the margin) carry from one job to the next as
// the printer kept them; at the end of the job its pages are drawn and the
// file is written under a temporary name and linked into place without
// replacing anything. A job that drew nothing makes no file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"
#include "platform/files.h"

namespace korvant {

// A printer target that is a PDF name (a "|command" target never is).
bool IsPdfTarget(std::string_view target);

// The name of the nth file of a PDF target: `name` itself first, then
// NAME-2.pdf, NAME-3.pdf, ..., the extension's case kept (Out.PDF, Out-2.PDF).
std::string PdfFileName(const std::string& name, int n);

// KORVANT_PDF_PAPER: unset or "letter" gives Letter, "a4" A4 (any case);
// false for anything else.
bool PaperFromSetting(const char* setting, pdf::Paper& paper);

class PdfPrinterTarget {
 public:
  // On the real files; `files` for tests.
  PdfPrinterTarget();
  explicit PdfPrinterTarget(Files& files);
  ~PdfPrinterTarget();

  void Feed(std::string_view bytes) { layout_.Feed(bytes); }

  struct Outcome {
    std::string file;   // the file written; "" when the job drew nothing
    std::string error;  // the printer's failure, its reason (the file is the target); "" when none
  };
  // Ends the job: its pages written as the first free name of `name`
  // (PdfFileName), on the paper KORVANT_PDF_PAPER names.
  Outcome EndJob(const std::string& name);

 private:
  Status Write(const std::string& name, const std::string& bytes, std::string& file);

  std::unique_ptr<Files> own_files_;
  Files& files_;
  pdf::StreamLayout layout_;
};

}  // namespace korvant
