// The storage at the format's limit of 32767 records. Each benchmark sets
// the counter x_raw: its time divided by the time to read the same bytes
// raw (one positional read of the whole file), so the figures say what the
// tree walk or the record scan costs over the bare bytes.
//
//   InsertAscending  32767 keys in ascending order: the tree is a chain,
//                    the worst case (each insertion walks every node).
//   LookupLast       index lookup of the last key of that chain.
//   DeleteLast       index deletion of the last key of that chain.
//   ScanAnywhere     the search for a text anywhere: every record read,
//                    split into its fields and searched (text not present).
//   OpenCatalogue    opening a full catalogue, with the checks at open.
//   FirstAdd         the first, second and third Add after opening a
//                    catalogue of 32764 records, each at the end of the
//                    chain, every write synced, 20 ms apart. Counters: first_ms,
//                    second_ms, third_ms (medians), ratio (first / second)
//                    and ratio_limit: the first costs no more.
//   FirstInsert      the same for the index insertion alone, unsynced: the
//                    program's own part of an add.
// The Memory variants use MemoryFiles; the Real ones RealFiles in a
// temporary folder (the page cache is warm: no disk wait is measured).
#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/files_memory.h"
#include "platform/real/real_platform.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/index_tree.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using korvant::testing::TempFolder;

constexpr int kRecords = kMaxNodes;

std::string AscendingKey(int i) {
  char key[32];
  std::snprintf(key, sizeof key, "PROGRAM %06d", i);
  return KeyValue(key);
}

// Seconds to read `name` whole with one positional read, best of several.
double RawReadSeconds(Files& files, const std::string& name) {
  double best = 1e9;
  for (int round = 0; round < 20; ++round) {
    std::unique_ptr<File> file;
    if (!files.Open(name, OpenMode::kReadOnly, file).ok()) std::abort();
    std::vector<uint8_t> bytes(static_cast<size_t>(file->Length()));
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(file->ReadAt(0, std::span<uint8_t>(bytes.data(), bytes.size())));
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

std::unique_ptr<IndexTree> OpenTree(Files& files) {
  std::unique_ptr<IndexTree> tree;
  if (!IndexTree::Open(files, tree).ok()) std::abort();
  return tree;
}

// Builds the chain of `count` ascending keys in `files` (index and map).
void BuildChain(Files& files, int count = kRecords) {
  auto tree = OpenTree(files);
  for (int i = 1; i <= count; ++i) {
    int node = 0;
    if (tree->Insert(AscendingKey(i), node) != IndexStatus::kOk) std::abort();
  }
  tree->SaveControl();
}

// A catalogue of `count` records (full by default) with keys, remarks and
// an amount.
void BuildCatalogue(Files& files, int count = kRecords) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<DataFile> data;
  if (!DataFile::Open(files, kDataFileName, table.RecordLength(), data).ok()) std::abort();
  RecordBuffer record(table);
  FieldValues values(table.Count());
  for (int i = 1; i <= count; ++i) {
    values.text[1] = AscendingKey(i);
    values.text[2] = "Utility";
    values.text[6] = " 12.50";
    values.text[17] = "Remarks about program number " + std::to_string(i);
    FieldsToBuffer(table, values, record);
    data->Write(i, record);
  }
  data.reset();
  BuildChain(files, count);
}

void SetRatio(benchmark::State& state, double seconds_total, double raw) {
  const double per_iteration = seconds_total / static_cast<double>(state.iterations());
  state.counters["x_raw"] = per_iteration / raw;
  state.counters["raw_us"] = raw * 1e6;
}

void BM_InsertAscending(benchmark::State& state) {
  double total = 0;
  double raw = 0;
  for (auto _ : state) {
    MemoryFiles files;
    const auto start = std::chrono::steady_clock::now();
    BuildChain(files);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (raw == 0) raw = RawReadSeconds(files, kIndexFileName);
    state.ResumeTiming();
  }
  SetRatio(state, total, raw);
}
BENCHMARK(BM_InsertAscending)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LookupLast(benchmark::State& state) {
  MemoryFiles files;
  BuildChain(files);
  auto tree = OpenTree(files);
  const std::string last = AscendingKey(kRecords);
  const double raw = RawReadSeconds(files, kIndexFileName);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    LookupResult r = tree->Lookup(last);
    if (!r.found) std::abort();
    benchmark::DoNotOptimize(r);
  }
  SetRatio(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), raw);
}
BENCHMARK(BM_LookupLast)->Unit(benchmark::kMicrosecond);

void BM_DeleteLast(benchmark::State& state) {
  MemoryFiles built;
  BuildChain(built);
  const std::string index = built.Bytes(kIndexFileName);
  const std::string map = built.Bytes(kMapFileName);
  const std::string last = AscendingKey(kRecords);
  const double raw = RawReadSeconds(built, kIndexFileName);
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryFiles files;
    files.SetBytes(kIndexFileName, index);
    files.SetBytes(kMapFileName, map);
    auto tree = OpenTree(files);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (tree->Delete(last, kRecords) != IndexStatus::kOk) std::abort();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  SetRatio(state, total, raw);
}
BENCHMARK(BM_DeleteLast)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Search anywhere: every live record's fields searched for a text that is
// in none of them, so that every byte is looked at.
void Scan(benchmark::State& state, Files& files) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<DataFile> data;
  if (!DataFile::Open(files, kDataFileName, table.RecordLength(), data).ok()) std::abort();
  RecordBuffer record(table);
  FieldValues values(table.Count());
  const std::string text = "NOT THERE";
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    int matches = 0;
    const int64_t places = data->RecordPlaces();
    for (int n = 1; n <= places; ++n) {
      data->Read(n, record);
      if (record.IsDeleted()) continue;
      BufferToFields(table, record, values);
      for (int i = 1; i <= table.Count(); ++i)
        if (values.text[i].find(text) != std::string::npos) {
          ++matches;
          break;
        }
    }
    benchmark::DoNotOptimize(matches);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  data.reset();
  SetRatio(state, total, RawReadSeconds(files, kDataFileName));
}

void BM_ScanAnywhere_Memory(benchmark::State& state) {
  MemoryFiles files;
  BuildCatalogue(files);
  Scan(state, files);
}
BENCHMARK(BM_ScanAnywhere_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanAnywhere_Real(benchmark::State& state) {
  TempFolder folder;
  RealFiles files;
  {
    MemoryFiles built;
    BuildCatalogue(built);
    for (const char* name : {kDataFileName, kIndexFileName, kMapFileName})
      WriteWholeFile(files, name, built.Bytes(name));
  }
  Scan(state, files);
}
BENCHMARK(BM_ScanAnywhere_Real)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenCatalogue(benchmark::State& state, Files& files) {
  const FieldTable table = FieldTable::BuiltIn();
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<Catalogue> cat;
    CatalogueOpen r = Catalogue::Open(files, table, cat);
    if (!r.status.ok() || !r.warning.empty()) std::abort();
    benchmark::DoNotOptimize(cat->LiveCount());
    cat.reset();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // The open reads the index file and the data file whole.
  SetRatio(state, total, RawReadSeconds(files, kDataFileName) + RawReadSeconds(files, kIndexFileName));
}

void BM_OpenCatalogue_Memory(benchmark::State& state) {
  MemoryFiles files;
  BuildCatalogue(files);
  OpenCatalogue(state, files);
}
BENCHMARK(BM_OpenCatalogue_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCatalogue_Real(benchmark::State& state) {
  TempFolder folder;
  RealFiles files;
  {
    MemoryFiles built;
    BuildCatalogue(built);
    for (const char* name : {kDataFileName, kIndexFileName, kMapFileName})
      WriteWholeFile(files, name, built.Bytes(name));
  }
  OpenCatalogue(state, files);
}
BENCHMARK(BM_OpenCatalogue_Real)->Unit(benchmark::kMillisecond)->UseRealTime();

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The first, second and third timed step after an open (each a fresh copy
// of `built`); reports their medians and first / second against a limit of 1.
template <typename Step>
void FirstAgainstLater(benchmark::State& state, Step&& open_and_step) {
  std::vector<double> took[3];
  for (auto _ : state) {
    double iteration[3];
    open_and_step(iteration);
    for (int i = 0; i < 3; ++i) took[i].push_back(iteration[i]);
    state.SetIterationTime(iteration[0] + iteration[1]);
  }
  const double first = Median(took[0]), second = Median(took[1]);
  state.counters["first_ms"] = first * 1e3;
  state.counters["second_ms"] = second * 1e3;
  state.counters["third_ms"] = Median(took[2]) * 1e3;
  state.counters["ratio"] = first / second;
  state.counters["ratio_limit"] = 1;
}

void WriteSynced(Files& files, const MemoryFiles& built) {
  for (const char* name : {kDataFileName, kIndexFileName, kMapFileName}) {
    if (!built.Has(name)) continue;
    WriteWholeFile(files, name, built.Bytes(name));
    // On disk before the steps, or the first step's sync would write them.
    std::unique_ptr<File> file;
    if (!files.Open(name, OpenMode::kReadOnly, file).ok()) std::abort();
    file->Sync();
  }
}

// Adds through the catalogue, as the data-entry program makes them (each
// write synced): what the user waits for.
void BM_FirstAdd_Real(benchmark::State& state) {
  TempFolder folder;
  MemoryFiles built;
  BuildCatalogue(built, kRecords - 3);
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer record(table);
  FirstAgainstLater(state, [&](double* took) {
    RealFiles files;
    WriteSynced(files, built);
    std::unique_ptr<Catalogue> cat;
    CatalogueOpen open = Catalogue::Open(files, table, cat);
    if (!open.status.ok() || !open.warning.empty()) std::abort();
    for (int add = 0; add < 3; ++add) {
      const std::string key = AscendingKey(kRecords - 2 + add);
      record.SetFieldView(1, key);
      // A user types a whole form between two adds; without the pause the
      // file system's per-tick work (the files' times) would fall on the
      // first add only.
      ::usleep(20 * 1000);
      const auto start = std::chrono::steady_clock::now();
      if (cat->Add(key, record).status != IndexStatus::kOk) std::abort();
      took[add] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  });
}
BENCHMARK(BM_FirstAdd_Real)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(101);

// The index insertion alone, writes not synced: the program's own work in
// an add (the walk and the image), without the disk's.
void BM_FirstInsert_Real(benchmark::State& state) {
  TempFolder folder;
  MemoryFiles built;
  BuildChain(built, kRecords - 3);
  FirstAgainstLater(state, [&](double* took) {
    RealFiles files;
    WriteSynced(files, built);
    auto tree = OpenTree(files);
    for (int add = 0; add < 3; ++add) {
      int node = 0;
      // Paced as in FirstAdd, the walk's nodes then brought back into the
      // cache, so that each insertion meets the same machine state.
      ::usleep(20 * 1000);
      benchmark::DoNotOptimize(tree->Lookup(AscendingKey(1)));
      benchmark::DoNotOptimize(tree->PlanInsert(AscendingKey(kRecords - 2 + add)));
      const auto start = std::chrono::steady_clock::now();
      if (tree->Insert(AscendingKey(kRecords - 2 + add), node) != IndexStatus::kOk) std::abort();
      took[add] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  });
}
BENCHMARK(BM_FirstInsert_Real)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(101);

}  // namespace
}  // namespace korvant
