// The printer stream rendered as PDF, on real reports made by the report
// program's own layout code (pdf_report_bytes.h): 51 records (two pages) and
// 32767 (the format's limit, 656 pages). Counters:
//   x_raw     the time over the time to write the same printer bytes raw to
//             a file (measured in this run, best of ten)
//   pdf_kb    size of the PDF
//   pages     PDF pages
//   pages_s   PDF pages rendered a second (layout, PDF and write)
//
//   PdfRawWrite     the raw write itself
//   PdfLayout       bytes -> pages of text runs only
//   PdfRender       layout, PDF made and written to a file
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/pdf_report_bytes.h"
#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool WriteFile(const char* name, const std::string& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

struct Report {
  std::string bytes;
  double raw_seconds = 1e9;
};

const Report& TheReport(int records) {
  static Report small, large;
  Report& r = records == 51 ? small : large;
  if (r.bytes.empty()) {
    r.bytes = korvant::pdf_bench::ReportBytes(records);
    korvant::testing::TempFolder folder;
    for (int i = 0; i < 10; ++i) {
      const Clock::time_point start = Clock::now();
      WriteFile("LPT1.PRN", r.bytes);
      r.raw_seconds = std::min(r.raw_seconds, Seconds(start));
    }
  }
  return r;
}

void SetRatio(benchmark::State& state, const Report& report, double seconds_total) {
  state.counters["x_raw"] = seconds_total / static_cast<double>(state.iterations()) / report.raw_seconds;
  state.counters["raw_us"] = report.raw_seconds * 1e6;
}

void BM_PdfRawWrite(benchmark::State& state) {
  const Report& report = TheReport(static_cast<int>(state.range(0)));
  korvant::testing::TempFolder folder;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) WriteFile("LPT1.PRN", report.bytes);
  SetRatio(state, report, Seconds(start));
  state.counters["prn_kb"] = static_cast<double>(report.bytes.size()) / 1024.0;
}
BENCHMARK(BM_PdfRawWrite)->Arg(51)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfLayout(benchmark::State& state) {
  const Report& report = TheReport(static_cast<int>(state.range(0)));
  size_t pages = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    korvant::pdf::StreamLayout layout;
    layout.Feed(report.bytes);
    pages = layout.TakeJob().pages.size();
  }
  SetRatio(state, report, Seconds(start));
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PdfLayout)->Arg(51)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfRender(benchmark::State& state) {
  const Report& report = TheReport(static_cast<int>(state.range(0)));
  korvant::testing::TempFolder folder;
  size_t size = 0, pages = 0;
  const Clock::time_point start = Clock::now();
  int64_t rendered = 0;
  for (auto _ : state) {
    korvant::pdf::StreamLayout layout;
    layout.Feed(report.bytes);
    const korvant::pdf::LaidOutJob job = layout.TakeJob();
    const korvant::pdf::PdfResult pdf = korvant::pdf::WritePdf(job.pages, korvant::pdf::Paper::kLetter);
    if (!pdf.ok() || !WriteFile("report.pdf", pdf.bytes)) {
      state.SkipWithError("the PDF was not written");
      break;
    }
    size = pdf.bytes.size();
    pages = job.pages.size();
    rendered += static_cast<int64_t>(pages);
  }
  const double seconds = Seconds(start);
  SetRatio(state, report, seconds);
  state.counters["pages_s"] = static_cast<double>(rendered) / seconds;
  state.counters["pdf_kb"] = static_cast<double>(size) / 1024.0;
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_PdfRender)->Arg(51)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
