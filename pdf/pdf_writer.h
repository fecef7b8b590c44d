// The PDF of laid-out pages (stream_layout.h), drawn with cairo in DejaVu
// Sans Mono: each page of the form on one PDF page, the text as text (its
// code page 437 characters come back from the text layer), the font
// embedded as a subset.
//
// The pages come in form points (the 8.5 x 11 in form); the writer places
// the form on the paper by one uniform scale and centring into the paper
// less a quarter inch at each edge, which ordinary printers cannot print:
// the page keeps its proportions, its 66 evenly spaced lines and its
// columns, and Letter and A4 show the same layout, scaled.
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

// How far every glyph keeps from each edge of the paper, in points.
inline constexpr double kPrintableMargin = 18.0;

// The whole PDF in memory. No pages give one blank page: a PDF has at least
// one.
PdfResult WritePdf(std::span<const Page> pages, Paper paper);

}  // namespace korvant::pdf
