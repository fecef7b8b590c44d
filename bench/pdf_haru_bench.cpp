// The same renders with libharu in place of cairo, for the choice of the
// PDF library (doc/pdf.md). Kept only for the comparison.
#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <cstdio>
#include <string>

#include "bench/pdf_report_bytes.h"
#include "pdf/pdf_writer.h"
#include "platform/cp437.h"
#include "tests/support/temp_folder.h"

namespace {

void ErrorHandler(HPDF_STATUS, HPDF_STATUS, void*) {}

// Draws each run as one text object operation on pages of 612 x 792 points, saves the document to
// libharu's memory stream and copies that into the returned string.
std::string HaruPdf(const std::vector<korvant::pdf::Page>& pages) {
  HPDF_Doc pdf = HPDF_New(ErrorHandler, nullptr);
  // Has to come before HPDF_GetFont asks for the "UTF-8" encoding.
  HPDF_UseUTFEncodings(pdf);
  HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
  const char* name = HPDF_LoadTTFontFromFile(pdf, korvant::pdf::FontPath().c_str(), HPDF_TRUE);
  HPDF_Font font = HPDF_GetFont(pdf, name, "UTF-8");
  for (const auto& p : pages) {
    HPDF_Page page = HPDF_AddPage(pdf);
    HPDF_Page_SetWidth(page, 612);
    HPDF_Page_SetHeight(page, 792);
    HPDF_Page_BeginText(page);
    // Font and scaling do not carry over from one PDF page to the next, so 0 makes the first run
    // set both.
    double scale = 0;
    for (const auto& run : p.runs) {
      std::string utf8;
      for (unsigned char ch : run.text) korvant::cp437::AppendUtf8(utf8, korvant::cp437::ToUnicode(ch));
      // A percentage that stretches a glyph to the cell: 1233/2048 of 12 points is about 7.22, so
      // a cell_pt of 3.61 gives about 50.
      const double s = run.cell_pt / (1233.0 / 2048.0 * 12.0) * 100.0;
      if (s != scale) {
        HPDF_Page_SetFontAndSize(page, font, 12);
        HPDF_Page_SetHorizontalScalling(page, static_cast<HPDF_REAL>(s));
        scale = s;
      }
      // PDF measures y upwards from the bottom edge: a top_pt of 72 puts the baseline at 792 - 72
      // - 9 = 711.
      HPDF_Page_TextOut(page, static_cast<HPDF_REAL>(run.x_pt), static_cast<HPDF_REAL>(792 - run.top_pt - 9),
                        utf8.c_str());
    }
    HPDF_Page_EndText(page);
  }
  HPDF_SaveToStream(pdf);
  std::string out(HPDF_GetStreamSize(pdf), '\0');
  // In: the room in the buffer; out: the bytes read, to which the string is then cut.
  HPDF_UINT32 size = static_cast<HPDF_UINT32>(out.size());
  HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
  out.resize(size);
  HPDF_Free(pdf);
  return out;
}

void BM_PdfRenderHaru(benchmark::State& state) {
  const std::string bytes = korvant::pdf_bench::ReportBytes(static_cast<int>(state.range(0)));
  korvant::testing::TempFolder folder;
  size_t size = 0;
  // The report bytes are made before the loop, so only layout, PDF and write are timed.
  for (auto _ : state) {
    korvant::pdf::StreamLayout layout;
    layout.Feed(bytes);
    const auto job = layout.TakeJob();
    const std::string pdf = HaruPdf(job.pages);
    korvant::testing::TempFolder::Write("report-haru.pdf", pdf);
    size = pdf.size();
  }
  state.counters["pdf_kb"] = size / 1024.0;
  // The record count in the name keeps the 51 and 32767 runs from overwriting each other.
  std::rename("report-haru.pdf", ("/tmp/report-haru-" + std::to_string(state.range(0)) + ".pdf").c_str());
}
BENCHMARK(BM_PdfRenderHaru)->Arg(51)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
