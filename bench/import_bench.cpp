// korvant import as a collector runs it, beside sqlite3's .import of the
// same CSV file into a new database file (sqlite3 NEW.db ".import --csv
// FILE t"): each a child process in a scratch folder of its own, reading the
// same file, timed from its start to its end, in the same run. The file is
// what export writes of a full catalogue (every field filled), its first
// 1000, 16000 or 32767 rows, in record order (the keys in random order) or in
// key order (ascending: the index becomes one chain).
//
//   ImportVsSqlite/ORDER/ROWS  the program of this build into an empty
//                              folder. Counters: sqlite_ms (the best of as
//                              many sqlite3 runs), x_sqlite (import / sqlite,
//                              best against best); with
//                              KORVANT_BASELINE_PROGRAM set to another build
//                              (an older one, built outside the checkout),
//                              baseline_ms and x_baseline for that build's
//                              import of the same file, one run.
//   RebuildOf/ORDER            korvant rebuild of a full catalogue whose
//                              records were added in that order; baseline_ms
//                              as above.
//   PeakMemory/CASE            the peak resident memory (max_rss_mib, the
//                              child's ru_maxrss) of korvant import reading a
//                              200 MB file of rows, a 200 MB file of one row,
//                              a standard input of rows that never ends, one
//                              row that never ends, and the 32767 rows it
//                              imports whole; with the baseline program
//                              under a 1 GiB address-space limit
//                              (baseline_mib; baseline_capped 1 when it hit
//                              the limit).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_catalogue.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using korvant::testing::TempFolder;

constexpr int64_t kMiB = 1024 * 1024;

struct ChildRun {
  double seconds = 0;
  double max_rss_mib = 0;
  int status = -1;  // the exit status, or -1 when it did not exit
};

// How the child's standard input is fed.
struct Feed {
  std::string file;          // a file, or
  std::string start, again;  // a pipe: `start`, then `again` until the child stops reading
};

// Runs `args` in `folder`, its output into files there; with `address_limit`
// (bytes) its address space is limited. Called in the spawner (below).
ChildRun Spawn(const fs::path& folder, const std::vector<std::string>& args, const Feed& feed, rlim_t address_limit) {
  int pipe_fds[2] = {-1, -1};
  const bool piped = feed.file.empty() && !feed.again.empty();
  if (piped && pipe(pipe_fds) != 0) std::abort();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int in = piped ? pipe_fds[0] : open(feed.file.empty() ? "/dev/null" : feed.file.c_str(), O_RDONLY);
    const int out = open("child.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("child.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    if (piped) close(pipe_fds[1]);
    if (address_limit != 0) {
      const rlimit limit{address_limit, address_limit};
      setrlimit(RLIMIT_AS, &limit);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  std::thread feeder;
  if (piped) {
    close(pipe_fds[0]);
    feeder = std::thread([&] {
      std::string chunk = feed.start;
      while (chunk.size() < (1 << 16)) chunk += feed.again;
      std::string again;
      while (again.size() < (1 << 16)) again += feed.again;
      for (const std::string* next = &chunk;; next = &again)
        if (write(pipe_fds[1], next->data(), next->size()) < 0) break;  // the child stopped reading
      close(pipe_fds[1]);
    });
  }
  int raw = 0;
  rusage usage{};
  wait4(pid, &raw, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (feeder.joinable()) feeder.join();
  run.max_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A child's peak memory (ru_maxrss) counts the pages it had when it was
// forked, before its exec: a child of the benchmark process, which holds
// the catalogues and files of the benchmarks, would be charged for them.
// So the children are forked by a small process of their own, forked from
// this one before main, when it holds nothing; requests and results go
// through two pipes.
class Spawner {
 public:
  static Spawner& Get() { return spawner_; }
  ChildRun Run(const fs::path& folder, const std::vector<std::string>& args, const Feed& feed, rlim_t limit) {
    std::string request;
    auto put = [&](const std::string& text) {
      const uint64_t size = text.size();
      request.append(reinterpret_cast<const char*>(&size), sizeof size);
      request += text;
    };
    put(folder.string());
    put(feed.file);
    put(feed.start);
    put(feed.again);
    put(std::to_string(limit));
    for (const std::string& a : args) put(a);
    put("\n--end--\n");
    const uint64_t size = request.size();
    if (!WriteAll(to_, reinterpret_cast<const char*>(&size), sizeof size) || !WriteAll(to_, request.data(), size))
      std::abort();
    ChildRun run;
    if (!ReadAll(from_, reinterpret_cast<char*>(&run), sizeof run)) std::abort();
    return run;
  }

 private:
  Spawner() {
    int requests[2], results[2];
    if (pipe(requests) != 0 || pipe(results) != 0) std::abort();
    if (fork() == 0) {
      close(requests[1]);
      close(results[0]);
      Serve(requests[0], results[1]);
      _exit(0);
    }
    close(requests[0]);
    close(results[1]);
    to_ = requests[1];
    from_ = results[0];
  }
  static bool WriteAll(int fd, const char* data, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  static bool ReadAll(int fd, char* data, size_t size) {
    for (size_t done = 0; done < size;) {
      const ssize_t n = read(fd, data + done, size - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  static void Serve(int in, int out) {
    signal(SIGPIPE, SIG_IGN);
    for (;;) {
      uint64_t size = 0;
      if (!ReadAll(in, reinterpret_cast<char*>(&size), sizeof size)) return;
      std::string request(size, '\0');
      if (!ReadAll(in, request.data(), size)) return;
      std::vector<std::string> parts;
      for (size_t at = 0; at < request.size();) {
        uint64_t length = 0;
        std::memcpy(&length, request.data() + at, sizeof length);
        parts.push_back(request.substr(at + sizeof length, length));
        at += sizeof length + length;
      }
      const Feed feed{parts[1], parts[2], parts[3]};
      const rlim_t limit = std::stoull(parts[4]);
      const std::vector<std::string> args(parts.begin() + 5, parts.end() - 1);
      const ChildRun run = Spawn(parts[0], args, feed, limit);
      if (!WriteAll(out, reinterpret_cast<const char*>(&run), sizeof run)) return;
    }
  }
  static Spawner spawner_;
  int to_ = -1, from_ = -1;
};
Spawner Spawner::spawner_;

ChildRun RunChild(const fs::path& folder, const std::vector<std::string>& args, const Feed& feed = {},
                  rlim_t address_limit = 0) {
  return Spawner::Get().Run(folder, args, feed, address_limit);
}

const char* Baseline() {
  const char* other = std::getenv("KORVANT_BASELINE_PROGRAM");
  return other != nullptr && *other ? other : nullptr;
}

// The CSV files, written once into a folder of their own.
class BenchFiles {
 public:
  static BenchFiles& Get() {
    static BenchFiles files;
    return files;
  }
  fs::path Csv(ExportOptions::Order order, int rows) {
    const fs::path path = folder_.path() / (std::string(order == ExportOptions::Order::kKey ? "key" : "record") + "-" +
                                            std::to_string(rows) + ".csv");
    if (!fs::exists(path)) TempFolder::Write(path, ExportedCsv(order, rows));
    return path;
  }
  // About 200 MB: the full export's rows over and over.
  fs::path Rows200MB() {
    const fs::path path = folder_.path() / "rows-200mb.csv";
    if (fs::exists(path)) return path;
    const std::string csv = ExportedCsv(ExportOptions::Order::kRecord, kMaxNodes);
    const size_t body = csv.find("\r\n") + 2;
    std::string all = csv;
    while (all.size() < 200 * kMiB) all.append(csv, body, std::string::npos);
    TempFolder::Write(path, all);
    return path;
  }
  // About 200 MB in one quoted field that never closes its row.
  fs::path OneRow200MB() {
    const fs::path path = folder_.path() / "one-row-200mb.csv";
    if (!fs::exists(path)) TempFolder::Write(path, "Program,Remarks\r\nA,\"" + std::string(200 * kMiB, 'x') + "\"\r\n");
    return path;
  }
  // The data file of a full catalogue whose records were added in `order`.
  const std::string& DataFile(ExportOptions::Order order) {
    std::string& data = order == ExportOptions::Order::kKey ? key_data_ : record_data_;
    if (!data.empty()) return data;
    const std::string csv = ExportedCsv(order, kMaxNodes);
    TempFolder scratch(TempFolder::Enter::kNo);
    TempFolder::Write(scratch.path() / "in.csv", csv);
    if (RunChild(scratch.path(), {KORVANT_BINARY, "import", "in.csv"}).status != 0) std::abort();
    data = TempFolder::Read(scratch.path() / "KORVANT.DAT");
    return data;
  }

 private:
  BenchFiles() : folder_(TempFolder::Enter::kNo) {}
  TempFolder folder_;
  std::string key_data_, record_data_;
};

// The best time of `runs` runs of `args` on `csv`, each in a fresh folder.
double Best(const std::vector<std::string>& args, int runs) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    TempFolder folder(TempFolder::Enter::kNo);
    const ChildRun run = RunChild(folder.path(), args);
    if (run.status != 0) return -1;
    best = std::min(best, run.seconds);
  }
  return best;
}

void BM_ImportVsSqlite(benchmark::State& state) {
  const auto order = state.range(0) == 0 ? ExportOptions::Order::kRecord : ExportOptions::Order::kKey;
  const int rows = static_cast<int>(state.range(1));
  const std::string csv = BenchFiles::Get().Csv(order, rows).string();
  double best = 1e9;
  int runs = 0;
  for (auto _ : state) {
    TempFolder folder(TempFolder::Enter::kNo);
    const ChildRun run = RunChild(folder.path(), {KORVANT_BINARY, "import", csv});
    if (run.status != 0) state.SkipWithError("korvant import failed");
    state.SetIterationTime(run.seconds);
    best = std::min(best, run.seconds);
    ++runs;
  }
  const double sqlite = Best({"sqlite3", "NEW.db", ".import --csv " + csv + " t"}, std::max(runs, 3));
  if (sqlite < 0) state.SkipWithError("sqlite3 failed (is it installed?)");
  state.counters["sqlite_ms"] = sqlite * 1000;
  state.counters["x_sqlite"] = best / sqlite;
  if (const char* baseline = Baseline()) {
    const double old = Best({baseline, "import", csv}, 1);
    state.counters["baseline_ms"] = old * 1000;
    state.counters["x_baseline"] = old / best;
  }
}
BENCHMARK(BM_ImportVsSqlite)
    ->ArgNames({"key_order", "rows"})
    ->ArgsProduct({{0, 1}, {1000, 16000, kMaxNodes}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_RebuildOf(benchmark::State& state) {
  const auto order = state.range(0) == 0 ? ExportOptions::Order::kRecord : ExportOptions::Order::kKey;
  const std::string& data = BenchFiles::Get().DataFile(order);
  auto rebuild = [&](const char* program) {
    TempFolder folder(TempFolder::Enter::kNo);
    TempFolder::Write(folder.path() / "KORVANT.DAT", data);
    return RunChild(folder.path(), {program, "rebuild"});
  };
  double best = 1e9;
  for (auto _ : state) {
    const ChildRun run = rebuild(KORVANT_BINARY);
    if (run.status != 0) state.SkipWithError("korvant rebuild failed");
    state.SetIterationTime(run.seconds);
    best = std::min(best, run.seconds);
  }
  if (const char* baseline = Baseline()) {
    double old = 1e9;
    for (int i = 0; i < 3; ++i) old = std::min(old, rebuild(baseline).seconds);
    state.counters["baseline_ms"] = old * 1000;
    state.counters["x_baseline"] = old / best;
  }
}
BENCHMARK(BM_RebuildOf)
    ->ArgNames({"key_order"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

void BM_PeakMemory(benchmark::State& state) {
  Feed feed;
  std::vector<std::string> args = {"", "import", "-"};
  switch (state.range(0)) {
    case 0:
      args.back() = BenchFiles::Get().Rows200MB().string();
      state.SetLabel("200 MB of rows");
      break;
    case 1:
      args.back() = BenchFiles::Get().OneRow200MB().string();
      state.SetLabel("200 MB in one row");
      break;
    case 2:
      feed = {"", "Program\r\n", "Again and again\r\n"};
      state.SetLabel("standard input of rows that never ends");
      break;
    case 3:
      feed = {"", "Program\r\nA,", "xxxxxxxxxxxxxxxx"};
      state.SetLabel("standard input of one row that never ends");
      break;
    default:
      args.back() = BenchFiles::Get().Csv(ExportOptions::Order::kRecord, kMaxNodes).string();
      state.SetLabel("32767 rows, imported");
      break;
  }
  auto run = [&](const char* program, rlim_t limit) {
    TempFolder folder(TempFolder::Enter::kNo);
    args.front() = program;
    return RunChild(folder.path(), args, feed, limit);
  };
  ChildRun last;
  for (auto _ : state) {
    last = run(KORVANT_BINARY, 0);
    state.SetIterationTime(last.seconds);
  }
  state.counters["max_rss_mib"] = last.max_rss_mib;
  state.counters["status"] = last.status;
  if (const char* baseline = Baseline()) {
    const ChildRun old = run(baseline, static_cast<rlim_t>(1024 * kMiB));
    state.counters["baseline_mib"] = old.max_rss_mib;
    state.counters["baseline_capped"] = old.status != 0 && old.status != 1 ? 1 : 0;
  }
}
BENCHMARK(BM_PeakMemory)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace korvant
