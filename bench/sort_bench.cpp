// The sort program QSORT.EXE on the largest data file a sorted list can
// name: 32767 records of 206 bytes. Each benchmark sets the counter x_raw:
// its time divided by the time to read the same data file raw (the sort
// program's own whole-file read), so the figures say what the sort adds to
// the bare bytes.
//
//   ReadDataFileRaw     the raw read itself (x_raw near 1).
//   SortInMemory        the sort alone, on bytes already read: by Program
//                       (text, 25 bytes) and by Amount (numeric reading).
//   WholeRun            the run as QSORT.EXE makes it, less the process
//                       start: command file, data file, sort, list written
//                       through its temporary, synced and renamed.
// One record in fifty is deleted; Programs and Amounts are random.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/real/real_platform.h"
#include "sort/sort_job.h"
#include "sort/sort_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using korvant::SortJob;
using korvant::SortType;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = korvant::kMaxListedRecords;
constexpr int kRecordLength = 206;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

std::string ReadRaw() {
  korvant::RealFiles files;
  return korvant::ReadWholeFile(files, "KORVANT.DAT");
}

// The program works in the current folder; each benchmark goes into this
// one and comes back out.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

class Folder {
 public:
  Folder() : folder_(korvant::testing::TempFolder::Enter::kNo), path_(folder_.path()) {
    std::mt19937 random(1987);
    data_.reserve(static_cast<size_t>(kRecords) * kRecordLength);
    for (int n = 0; n < kRecords; ++n) {
      std::string record(kRecordLength, ' ');
      if (random() % 50 == 0) {
        record.assign(kRecordLength, '\0');
      } else {
        for (int i = 0; i < 12; ++i) record[i] = static_cast<char>('A' + random() % 26);
        char amount[16];
        std::snprintf(amount, sizeof amount, "%6.2f", static_cast<double>(random() % 100000) / 100.0);
        record.replace(80, 6, amount, 6);
      }
      data_ += record;
    }
    std::ofstream(path_ / "KORVANT.DAT", std::ios::binary) << data_;

    // The best of a few raw reads: the page cache is warm, as it is for
    // the sort that runs right after the report program closed the file.
    InFolder here(path_);
    raw_seconds_ = 1e9;
    for (int i = 0; i < 20; ++i) {
      Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(ReadRaw().data());
      raw_seconds_ = std::min(raw_seconds_, Seconds(start));
    }
  }

  const fs::path& path() const { return path_; }
  const std::string& data() const { return data_; }
  double raw_seconds() const { return raw_seconds_; }

 private:
  korvant::testing::TempFolder folder_;
  fs::path path_;
  std::string data_;
  double raw_seconds_ = 0;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

void SetRatio(benchmark::State& state, double seconds_total) {
  const double per_iteration = seconds_total / static_cast<double>(state.iterations());
  state.counters["x_raw"] = per_iteration / TheFolder().raw_seconds();
  state.counters["raw_us"] = TheFolder().raw_seconds() * 1e6;
}

const SortJob kProgramJob{"KORVANT.DAT", kRecordLength, SortType::kText, 25, 0};
const SortJob kAmountJob{"KORVANT.DAT", kRecordLength, SortType::kNumber, 6, 80};

void BM_ReadDataFileRaw(benchmark::State& state) {
  InFolder here(TheFolder().path());
  Clock::time_point start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ReadRaw().data());
  SetRatio(state, Seconds(start));
}
BENCHMARK(BM_ReadDataFileRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SortInMemory(benchmark::State& state, const SortJob& job) {
  const std::string& data = TheFolder().data();
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(korvant::SortRecords(data, job).record_numbers.data());
  }
  SetRatio(state, Seconds(start));
}
BENCHMARK_CAPTURE(BM_SortInMemory, Program, kProgramJob)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SortInMemory, Amount, kAmountJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRun(benchmark::State& state, const char* command) {
  InFolder here(TheFolder().path());
  std::ofstream(korvant::kSortCommandFileName, std::ios::binary) << command;
  std::ostringstream errors;
  korvant::RealFiles files;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (korvant::RunSort(files, errors) != 0) {
      state.SkipWithError(errors.str().c_str());
      break;
    }
  }
  SetRatio(state, Seconds(start));
}
BENCHMARK_CAPTURE(BM_WholeRun, Program, "KORVANT.DAT\r\n 206 \r\nA\r\n 25 \r\n 0 \r\n")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_WholeRun, Amount, "KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
