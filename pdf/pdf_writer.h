// The PDF of laid-out pages (stream_layout.h), drawn with cairo in DejaVu
// Sans Mono: each page of the form on one PDF page, the text as text (its
// code page 437 characters come back from the text layer), the font
// embedded as a subset.
#pragma once

#include <span>
#include <string>

#include "pdf/stream_layout.h"

namespace korvant::pdf {

enum class Paper { kLetter, kA4 };

// The outcome of a write: `error` is empty when it succeeded, else the
// reason it failed (the caller says what failed).
struct PdfResult {
  std::string bytes;
  std::string error;
  bool ok() const { return error.empty(); }
};

// The whole PDF in memory. No pages give one blank page: a PDF has at least
// one. The form's 66 lines stand from the top edge on either paper.
PdfResult WritePdf(std::span<const Page> pages, Paper paper);

}  // namespace korvant::pdf
