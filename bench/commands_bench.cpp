// export and import at the format's limit of 32767 records, beside the raw
// read of the data file (the floor any command that reads every record
// stands on):
//
//   RawRead_*          the data file read whole (6.7 MB), nothing decoded.
//   Export_*           korvant export to memory: CSV in key order, CSV in
//                      record order, JSON in key order.
//   Import_*_Real      korvant import of the CSV that export writes into an
//                      empty folder: rows in record order (keys in no order,
//                      the index as bushy as the original) and in key order
//                      (ascending keys: the index becomes one chain of right
//                      links that every insertion walks, the tree's worst
//                      case). Each Add syncs the data, index and map files as
//                      the form's Add does, so the disk's sync time dominates.
//   Import_DryRun_Real every row checked, nothing written.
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

// 32767 live records, keys in a shuffled order, every field filled.
const MemoryFiles& FullCatalogue() {
  static MemoryFiles* files = [] {
    auto* f = new MemoryFiles;
    const FieldTable table = FieldTable::BuiltIn();
    std::unique_ptr<Catalogue> cat;
    Catalogue::Open(*f, table, cat);
    std::vector<int> order(kMaxNodes);
    for (int i = 0; i < kMaxNodes; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(12));
    RecordBuffer record(table);
    for (int i : order) {
      char name[32];
      std::snprintf(name, sizeof name, "Program %05d", i);
      record.SetFieldView(1, name);
      record.SetFieldView(2, "Utility");
      record.SetFieldView(3, "A-12");
      record.SetFieldView(4, "Shelf \xC9\xCD\xBB, box 3");
      record.SetFieldView(5, "01/02/89");
      record.SetFieldView(6, " 49.95");
      record.SetFieldView(7, "Other, \"quoted\" programs");
      for (int m = 8; m <= 16; ++m) record.SetFieldView(m, m % 2 ? "X" : " ");
      record.SetFieldView(17, "Remarks that fill most of the field with plain words and a caf\x82");
      cat->Add(KeyValue(name), record);
    }
    return f;
  }();
  return *files;
}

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

// The CSV that export writes in `order`, its first `rows` rows.
std::string ExportedCsv(ExportOptions::Order order, int rows) {
  MemoryFiles files;
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
    files.SetBytes(name, FullCatalogue().Bytes(name));
  MemoryStreams streams;
  CommandEnv env{files, streams, ""};
  RunExport(env, ExportOptions{ExportOptions::Format::kCsv, order});
  std::string csv = streams.out();
  size_t end = 0;
  for (int i = 0; i <= rows && end != std::string::npos; ++i) end = csv.find("\r\n", end == 0 ? 0 : end + 2);
  return end == std::string::npos ? csv : csv.substr(0, end + 2);
}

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
BENCHMARK(BM_Import_RecordOrder_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Import_KeyOrder_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Import_DryRun_Real)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace korvant
