// export and import at the format's limit of 32767 records, beside the raw
// read of the data file (the floor any command that reads every record
// stands on):
//
//   RawRead_*          the data file read whole (6.7 MB), nothing decoded.
//   Export_*           korvant export to memory: CSV in key order, CSV in
//                      record order, JSON in key order.
//   Import_*_Real      korvant import, in this process, of the CSV that export
//                      writes into an empty folder: rows in record order (keys
//                      in no order) and in key order (ascending keys: the
//                      index becomes one chain of right links). The adds are
//                      made on a copy in memory, the three files written once
//                      and synced (import_bench.cpp has the program itself
//                      beside sqlite3).
//   Import_DryRun_Real every row checked and added on the copy in memory,
//                      nothing written.
// (Not on MemoryFiles: its sync copies the whole file, which would be
// measured instead.)
// The Real variants use RealFiles in a temporary folder (warm page cache).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <type_traits>

#include "bench/bench_catalogue.h"
#include "commands/export.h"
#include "commands/import.h"
#include "platform/files_memory.h"
#include "platform/real/real_platform.h"
#include "storage/catalogue.h"
#include "storage/index.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using korvant::testing::TempFolder;

class NullStreams : public Streams {
 public:
  explicit NullStreams(std::string input = {}) : input_(std::move(input)) {}
  Input& StandardInput() override { return input_; }
  void Out(std::string_view bytes) override { out_bytes += bytes.size(); }
  void Err(std::string_view bytes) override { err += bytes; }
  size_t out_bytes = 0;
  std::string err;

 private:
  StringInput input_;
};

template <typename FilesT>
std::unique_ptr<FilesT> CatalogueOn(std::unique_ptr<TempFolder>& folder) {
  if constexpr (std::is_same_v<FilesT, RealFiles>) folder = std::make_unique<TempFolder>();
  auto files = std::make_unique<FilesT>();
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
    WriteWholeFile(*files, name, FullCatalogue().Bytes(name));
  return files;
}

template <typename FilesT>
void RawRead(benchmark::State& state) {
  std::unique_ptr<TempFolder> folder;
  auto files = CatalogueOn<FilesT>(folder);
  for (auto _ : state) {
    const std::string bytes = ReadWholeFile(*files, "KORVANT.DAT");
    benchmark::DoNotOptimize(bytes.data());
    state.counters["bytes"] = static_cast<double>(bytes.size());
  }
}
void BM_RawRead_Memory(benchmark::State& s) { RawRead<MemoryFiles>(s); }
void BM_RawRead_Real(benchmark::State& s) { RawRead<RealFiles>(s); }
BENCHMARK(BM_RawRead_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawRead_Real)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename FilesT>
void Export(benchmark::State& state, ExportOptions options) {
  std::unique_ptr<TempFolder> folder;
  auto files = CatalogueOn<FilesT>(folder);
  for (auto _ : state) {
    NullStreams streams;
    CommandEnv env{*files, streams, ""};
    if (RunExport(env, options) != kExitDone) state.SkipWithError(streams.err.c_str());
    state.counters["bytes"] = static_cast<double>(streams.out_bytes);
  }
}
const ExportOptions kCsvKey{ExportOptions::Format::kCsv, ExportOptions::Order::kKey};
const ExportOptions kCsvRecord{ExportOptions::Format::kCsv, ExportOptions::Order::kRecord};
const ExportOptions kJsonKey{ExportOptions::Format::kJson, ExportOptions::Order::kKey};
void BM_Export_CsvKey_Memory(benchmark::State& s) { Export<MemoryFiles>(s, kCsvKey); }
void BM_Export_CsvKey_Real(benchmark::State& s) { Export<RealFiles>(s, kCsvKey); }
void BM_Export_CsvRecord_Real(benchmark::State& s) { Export<RealFiles>(s, kCsvRecord); }
void BM_Export_JsonKey_Real(benchmark::State& s) { Export<RealFiles>(s, kJsonKey); }
BENCHMARK(BM_Export_CsvKey_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export_CsvKey_Real)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export_CsvRecord_Real)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export_JsonKey_Real)->Unit(benchmark::kMillisecond)->UseRealTime();

template <typename FilesT>
void Import(benchmark::State& state, ExportOptions::Order order, int rows, bool dry_run = false) {
  const std::string csv = ExportedCsv(order, rows);
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TempFolder> folder;
    if constexpr (std::is_same_v<FilesT, RealFiles>) folder = std::make_unique<TempFolder>();
    FilesT files;
    state.ResumeTiming();
    NullStreams streams(csv);
    CommandEnv env{files, streams, ""};
    ImportOptions options;
    options.file = "-";
    options.dry_run = dry_run;
    ImportInput input = OpenImportInput(env, "-");
    if (RunImport(env, options, input) != kExitDone) state.SkipWithError(streams.err.c_str());
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
}
void BM_Import_RecordOrder_Real(benchmark::State& s) { Import<RealFiles>(s, ExportOptions::Order::kRecord, kMaxNodes); }
void BM_Import_KeyOrder_Real(benchmark::State& s) { Import<RealFiles>(s, ExportOptions::Order::kKey, kMaxNodes); }
void BM_Import_DryRun_Real(benchmark::State& s) {
  Import<RealFiles>(s, ExportOptions::Order::kRecord, kMaxNodes, true);
}
BENCHMARK(BM_Import_RecordOrder_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Import_KeyOrder_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Import_DryRun_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace korvant
