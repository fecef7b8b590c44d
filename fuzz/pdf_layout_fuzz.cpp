// The printer stream's layout on any bytes: no crash, no hang, memory
// bounded by the input. The first byte says where the input is cut into two
// jobs (and where the first job's bytes are cut into two feeds), so that
// sequences cut across calls and the settings carried between jobs are
// covered. Small inputs go on through the PDF writer as well.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t cut = data[0] % size;
  const std::string_view bytes = korvant::AsText({data + 1, size - 1});
  const std::string_view first = bytes.substr(0, cut), second = bytes.substr(cut);
  korvant::pdf::StreamLayout layout;
  layout.Feed(first.substr(0, cut / 2));
  layout.Feed(first.substr(cut / 2));
  const korvant::pdf::LaidOutJob job1 = layout.TakeJob();
  layout.Feed(second);
  const korvant::pdf::LaidOutJob job2 = layout.TakeJob();
  for (const auto* job : {&job1, &job2}) {
    size_t glyphs = 0;
    for (const auto& page : job->pages) {
      for (const auto& run : page.runs) {
        // Every run lies on the carriage (a margin set in a narrow pitch may
        // let one wide character stand past its 576 pt) and on the form.
        const double end = run.x_pt + run.cell_pt * static_cast<double>(run.text.size());
        if (run.text.empty() || run.x_pt < 0 || end > 576.0 + 7.2 + 0.01) __builtin_trap();
        if (run.top_pt < 0 || run.top_pt + 12 > 792.01) __builtin_trap();
        glyphs += run.text.size();
      }
    }
    if (glyphs > size) __builtin_trap();
  }
  if (size <= 512) {
    const korvant::pdf::PdfResult pdf = korvant::pdf::WritePdf(job1.pages, korvant::pdf::Paper::kLetter);
    if (!pdf.ok()) __builtin_trap();
  }
  return 0;
}
