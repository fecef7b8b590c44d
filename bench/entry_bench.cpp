// The data-entry program's finding at the format's limit of 32767 records,
// in the worst case a user can meet:
//
//   ScanLast/*        the search scan for a text that only the last record
//                     holds: anywhere in the record, in one text field, and
//                     the Amount comparison; every record read and tested.
//   AnywhereVsLimit   the anywhere scan for a text only the last record
//                     holds, beside its limit measured in the same run: one
//                     read() of the whole data file into memory plus a
//                     memmem over its bytes. Counters: scan_ms, limit_ms
//                     (medians), ratio (scan / limit) and ratio_limit, the
//                     ratio the scan must stay within.
//   GetLastOfChain    Get of the key at the end of a 32767-long chain (keys
//                     added in ascending order): the index walk, the record
//                     read and buffer to fields.
//   Program/*         the same through the whole data-entry program on the
//                     scripted platform (start-up, menu, the search or Get
//                     to its first match, end); Program/Baseline is the run
//                     without them, so the difference is what the user waits.
// The Memory variants use MemoryFiles; the Real ones RealFiles in a
// temporary folder (the page cache is warm: no disk wait is measured).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "entry/data_entry.h"
#include "entry/record_match.h"
#include "platform/files_memory.h"
#include "platform/printer.h"
#include "platform/real/real_platform.h"
#include "platform/scripted.h"
#include "platform/scripted_target.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/index.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using korvant::testing::TempFolder;

constexpr int kRecords = kMaxNodes;
const std::string kNeedle = "NEEDLE";

std::string ProgramName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "PROGRAM %06d", i);
  return name;
}

void PutInt16(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A full catalogue whose keys were added in ascending order (the index is
// one chain of right links), and whose last record alone holds the needle
// in its Remarks and an Amount above 500.
void BuildCatalogue(Files& files) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer record(table);
  FieldValues values(table.Count());
  std::string data, index, map;
  data.reserve(static_cast<size_t>(kRecords) * table.RecordLength());
  for (int i = 1; i <= kRecords; ++i) {
    values.text[1] = ProgramName(i);
    values.text[2] = "Utility";
    values.text[6] = i == kRecords ? "999.99" : " 12.50";
    values.text[17] = i == kRecords ? kNeedle + " in the last record" : "Remarks about program " + std::to_string(i);
    FieldsToBuffer(table, values, record);
    data += record.Text();
    PutInt16(index, 0);
    PutInt16(index, i == kRecords ? 0 : i + 1);
    index += KeyValue(ProgramName(i)) + "A";
  }
  PutInt16(map, 1);
  PutInt16(map, kRecords);
  PutInt16(map, kRecords);
  map += std::string(50, '\0');
  WriteWholeFile(files, kDataFileName, data);
  WriteWholeFile(files, kIndexFileName, index);
  WriteWholeFile(files, kMapFileName, map);
  WriteWholeFile(files, "USR.SCR", "Benchmark\r\n");
}

std::unique_ptr<Catalogue> OpenCatalogue(Files& files, const FieldTable& table) {
  std::unique_ptr<Catalogue> catalogue;
  CatalogueOpen open = Catalogue::Open(files, table, catalogue);
  if (!open.status.ok() || !open.warning.empty()) {
    std::fprintf(stderr, "open: %s %s\n", open.status.ForStderr().c_str(), open.warning.c_str());
    std::abort();
  }
  return catalogue;
}

// A full catalogue opened, in a temporary folder for RealFiles (made first:
// the files are made in it).
template <typename FilesT>
struct OpenFull {
  std::unique_ptr<TempFolder> folder = std::is_same_v<FilesT, RealFiles> ? std::make_unique<TempFolder>() : nullptr;
  FilesT files;
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> catalogue;
  OpenFull() {
    BuildCatalogue(files);
    catalogue = OpenCatalogue(files, table);
  }
};

template <typename FilesT>
void ScanLast(benchmark::State& state, const SearchTest& test) {
  OpenFull<FilesT> full;
  const FieldTable& table = full.table;
  RecordBuffer buffer(table);
  DataFile& data = full.catalogue->Data();
  for (auto _ : state) {
    const int64_t found = NextMatch(data, buffer, table, test, 0, data.RecordPlaces());
    if (found != kRecords) std::abort();
    benchmark::DoNotOptimize(found);
  }
}

const SearchTest kAnywhere{SearchMode::kAnywhere, 0, kNeedle, Comparison::kEqual};
const SearchTest kInRemarks{SearchMode::kField, 17, kNeedle, Comparison::kEqual};
const SearchTest kAmountAbove{SearchMode::kField, 6, "500", Comparison::kGreater};

void BM_ScanLast_Anywhere_Memory(benchmark::State& s) { ScanLast<MemoryFiles>(s, kAnywhere); }
void BM_ScanLast_Anywhere_Real(benchmark::State& s) { ScanLast<RealFiles>(s, kAnywhere); }
void BM_ScanLast_Field_Memory(benchmark::State& s) { ScanLast<MemoryFiles>(s, kInRemarks); }
void BM_ScanLast_Amount_Memory(benchmark::State& s) { ScanLast<MemoryFiles>(s, kAmountAbove); }
BENCHMARK(BM_ScanLast_Anywhere_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLast_Anywhere_Real)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLast_Field_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScanLast_Amount_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AnywhereVsLimit_Real(benchmark::State& state) {
  OpenFull<RealFiles> full;
  const FieldTable& table = full.table;
  RecordBuffer buffer(table);
  DataFile& data = full.catalogue->Data();
  const int fd = ::open(kDataFileName, O_RDONLY);
  std::vector<char> whole(static_cast<size_t>(data.ByteLength()), 1);  // touched: no page faults timed
  std::vector<double> scans, limits;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const int64_t found = NextMatch(data, buffer, table, kAnywhere, 0, data.RecordPlaces());
    const double scan = SecondsSince(start);
    if (found != kRecords) std::abort();

    start = std::chrono::steady_clock::now();
    if (::pread(fd, whole.data(), whole.size(), 0) != static_cast<ssize_t>(whole.size())) std::abort();
    const void* hit = ::memmem(whole.data(), whole.size(), kNeedle.data(), kNeedle.size());
    const double limit = SecondsSince(start);
    if (hit == nullptr) std::abort();
    benchmark::DoNotOptimize(hit);
    scans.push_back(scan);
    limits.push_back(limit);
    state.SetIterationTime(scan);
  }
  ::close(fd);
  const double scan = Median(scans), limit = Median(limits);
  state.counters["scan_ms"] = scan * 1e3;
  state.counters["limit_ms"] = limit * 1e3;
  state.counters["ratio"] = scan / limit;
  state.counters["ratio_limit"] = 3;
}
BENCHMARK(BM_AnywhereVsLimit_Real)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

template <typename FilesT>
void GetLastOfChain(benchmark::State& state) {
  OpenFull<FilesT> full;
  const FieldTable& table = full.table;
  Catalogue* catalogue = full.catalogue.get();
  RecordBuffer buffer(table);
  FieldValues values(table.Count());
  const std::string key = KeyValue(ProgramName(kRecords));
  for (auto _ : state) {
    const LookupResult found = catalogue->Find(key);
    if (!found.found || found.node != kRecords) std::abort();
    catalogue->Data().Read(found.node, buffer);
    BufferToFields(table, buffer, values);
    benchmark::DoNotOptimize(values.text[17].data());
  }
}
void BM_GetLastOfChain_Memory(benchmark::State& s) { GetLastOfChain<MemoryFiles>(s); }
void BM_GetLastOfChain_Real(benchmark::State& s) { GetLastOfChain<RealFiles>(s); }
BENCHMARK(BM_GetLastOfChain_Memory)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_GetLastOfChain_Real)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One run of the data-entry program on a complete key script: Enter after
// the start-up text, a key for the notice box, `work`, then End.
void RunProgram(Files& files, const std::string& work) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  ScriptedTarget target(clock);
  Printer printer(clock, target);
  ScriptedShell shell(console, files);
  Platform platform{console, clock, printer, shell, files};
  console.FeedText("\r ");
  console.FeedText(work);
  console.FeedText("e\r");
  if (DataEntry(platform, false).Run().exit != EntryExit::kEnd || !console.ScriptEmpty()) std::abort();
}

void Program(benchmark::State& state, const std::string& work) {
  MemoryFiles files;
  BuildCatalogue(files);
  for (auto _ : state) RunProgram(files, work);
}
// Search anywhere for the needle, stop at its match.
void BM_Program_SearchLast(benchmark::State& s) { Program(s, "s\ra\r" + kNeedle + "\rs"); }
// Get of the last key of the chain, stop at its match.
void BM_Program_GetLast(benchmark::State& s) { Program(s, "g\r" + ProgramName(kRecords) + "\rs\r"); }
void BM_Program_Baseline(benchmark::State& s) { Program(s, ""); }
BENCHMARK(BM_Program_SearchLast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Program_GetLast)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Program_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvant
