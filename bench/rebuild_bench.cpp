// korvant rebuild and korvant check on the largest catalogue: 32767
// records of 206 bytes, one in fifty deleted, random Programs, on real
// files. Each benchmark sets x_raw: its time divided by the time to read
// the data file raw, warm cache.
//
//   RebuildReadDataFileRaw  the raw read itself.
//   BuildIndexInMemory      the new index alone, from keys already read: a
//                           walk per record; and the worst case, keys in
//                           ascending order (the tree becomes a chain).
//   Rebuild                 the whole command: backups, new files synced,
//                           intent file, renames.
//   RebuildCompact          the same with the data file rewritten (each
//                           run starts again from the file with deletions).
//   Check                   korvant check on the rebuilt catalogue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "commands/check.h"
#include "commands/rebuild.h"
#include "platform/real/real_platform.h"
#include "storage/index.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 32767;
constexpr int kRecordLength = 206;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

class Folder {
 public:
  Folder() : folder_(korvant::testing::TempFolder::Enter::kNo), path_(folder_.path()) {
    std::mt19937 random(1991);
    data_.reserve(static_cast<size_t>(kRecords) * kRecordLength);
    for (int n = 0; n < kRecords; ++n) {
      std::string record(kRecordLength, ' ');
      if (random() % 50 == 0) {
        record.assign(kRecordLength, '\0');
        keys_.emplace_back();
      } else {
        for (int i = 0; i < 12; ++i) record[i] = static_cast<char>('A' + random() % 26);
        keys_.push_back(korvant::KeyValue(record.substr(0, 25)));
      }
      data_ += record;
    }
    Restore();
    korvant::RealFiles files;
    raw_seconds_ = 1e9;
    for (int i = 0; i < 20; ++i) {
      const Clock::time_point start = Clock::now();
      benchmark::DoNotOptimize(korvant::ReadWholeFile(files, (path_ / "KORVANT.DAT").string()).data());
      raw_seconds_ = std::min(raw_seconds_, Seconds(start));
    }
  }
  // The data file as made, with its deletions.
  void Restore() { std::ofstream(path_ / "KORVANT.DAT", std::ios::binary) << data_; }

  const fs::path& path() const { return path_; }
  const std::vector<std::string>& keys() const { return keys_; }
  double raw_seconds() const { return raw_seconds_; }

 private:
  korvant::testing::TempFolder folder_;
  fs::path path_;
  std::string data_;
  std::vector<std::string> keys_;
  double raw_seconds_ = 0;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(old_); }

 private:
  fs::path old_;
};

void SetRatio(benchmark::State& state, double seconds_total) {
  const double per_iteration = seconds_total / static_cast<double>(state.iterations());
  state.counters["x_raw"] = per_iteration / TheFolder().raw_seconds();
  state.counters["raw_us"] = TheFolder().raw_seconds() * 1e6;
}

void BM_RebuildReadDataFileRaw(benchmark::State& state) {
  InFolder here(TheFolder().path());
  korvant::RealFiles files;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(korvant::ReadWholeFile(files, "KORVANT.DAT").data());
  SetRatio(state, Seconds(start));
}
BENCHMARK(BM_RebuildReadDataFileRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildIndexInMemory(benchmark::State& state, bool ascending) {
  std::vector<std::string> keys = TheFolder().keys();
  if (ascending)
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return !a.empty() && (b.empty() || a < b); });
  const Clock::time_point start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(korvant::BuildIndex(keys, {}).index_bytes.data());
  SetRatio(state, Seconds(start));
}
BENCHMARK_CAPTURE(BM_BuildIndexInMemory, RandomKeys, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BuildIndexInMemory, AscendingKeys, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

int RunCommand(bool compact, bool check) {
  korvant::RealFiles files;
  korvant::MemoryStreams streams;
  korvant::CommandEnv env{files, streams, ""};
  return check ? korvant::RunCheck(env) : korvant::RunRebuild(env, {compact});
}

void BM_Rebuild(benchmark::State& state, bool compact) {
  InFolder here(TheFolder().path());
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TheFolder().Restore();
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    if (RunCommand(compact, false) != 0) state.SkipWithError("rebuild failed");
    seconds += Seconds(start);
  }
  SetRatio(state, seconds);
}
BENCHMARK_CAPTURE(BM_Rebuild, Plain, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Rebuild, Compact, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Check(benchmark::State& state) {
  InFolder here(TheFolder().path());
  TheFolder().Restore();
  if (RunCommand(false, false) != 0) state.SkipWithError("rebuild failed");
  const Clock::time_point start = Clock::now();
  for (auto _ : state)
    if (RunCommand(false, true) != 0) state.SkipWithError("check found disagreements");
  SetRatio(state, Seconds(start));
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
