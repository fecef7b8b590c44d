// Printing at the format's limit (32767 records, every printed column
// filled), each figure beside `cat` of the same printed bytes into a file
// of the same folder, measured in the same run; the ratio is the counter
// "x_cat" (medians of the runs):
//
//   PrintAll_Pty      the retrieve-all report to LPT1.PRN through the real
//                     program in a pseudo-terminal, its screen followed by
//                     a terminal emulator (libvterm): from the Enter that
//                     answers the sorted-order question with N to the
//                     report menu drawn again.
//   PrintSorted       the sorted report on Program, in process with the
//                     real printer and files: from the end of the sort
//                     program's run (a prepared list stands in for it) to
//                     the end of the program, "another copy" answered No.
//   PrintAll_InProcess  the retrieve-all report the same way (no sorted
//                     order), from the start of the report program to its
//                     end: the printing path without the terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "core/sort_exchange.h"
#include "platform/printer.h"
#include "platform/real/printer_targets.h"
#include "platform/real/real_platform.h"
#include "platform/scripted.h"
#include "report/report_program.h"
#include "storage/catalogue_files.h"
#include "storage/index.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace korvant {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using korvant::testing::TempFolder;

constexpr int kRecords = 32767;
constexpr int kRuns = 9;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Put16(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// Record i's Program: the names are a shuffle of the record numbers, so the
// list sorted on Program is not record order.
std::string ProgramOf(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "PROGRAM %06d", (i * 7919) % kRecords);
  return name;
}

// The three catalogue files in the current folder, the index one chain of
// right links, and the list the sort on Program leaves.
std::string BuildCatalogue() {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer record(table);
  FieldValues values(table.Count());
  std::string data, index, map;
  std::vector<std::pair<std::string, int>> by_program;
  for (int i = 1; i <= kRecords; ++i) {
    values.text[1] = ProgramOf(i);
    values.text[2] = "Utility program type";
    values.text[3] = "D" + std::to_string(i % 10000);
    values.text[4] = "Shelf of the back room 4";
    values.text[6] = " 12.50";
    for (int f = 8; f <= 16; ++f) values.text[f] = "X";
    values.text[17] = "Remarks about program " + std::to_string(i);
    FieldsToBuffer(table, values, record);
    data += record.Text();
    Put16(index, 0);
    Put16(index, i == kRecords ? 0 : i + 1);
    index += KeyValue(ProgramOf(i)) + "A";
    by_program.emplace_back(ProgramOf(i), i);
  }
  Put16(map, 1);
  Put16(map, kRecords);
  Put16(map, kRecords);
  map += std::string(50, '\0');
  RealFiles files;
  WriteWholeFile(files, kDataFileName, data);
  WriteWholeFile(files, kIndexFileName, index);
  WriteWholeFile(files, kMapFileName, map);
  WriteWholeFile(files, "USR.SCR", "Benchmark\r\n");
  std::stable_sort(by_program.begin(), by_program.end());
  std::string list;
  for (const auto& entry : by_program) Put16(list, entry.second);
  return list;
}

// `cat from` with its output into `to`, as a process of its own.
double CatSeconds(const std::string& from, const std::string& to) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char cat[] = "cat";
  std::string name = from;
  char* argv[] = {cat, name.data(), nullptr};
  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0) std::abort();
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = Clock::now();
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) std::abort();
  return Seconds(start, end);
}

// The times of the runs of one report and of cat of what each printed.
struct Runs {
  std::vector<double> report, cat;
  void Add(benchmark::State& state, double seconds, const std::string& printed) {
    report.push_back(seconds);
    cat.push_back(CatSeconds(printed, "CAT.PRN"));
    state.counters["printed_bytes"] = static_cast<double>(fs::file_size(printed));
  }
  // The medians, and the ratio to cat's.
  void Figures(benchmark::State& state) const {
    state.counters["report_ms"] = Median(report) * 1e3;
    state.counters["cat_ms"] = Median(cat) * 1e3;
    state.counters["x_cat"] = Median(report) / Median(cat);
  }
};

// The real program on a pseudo-terminal of 80 x 25. Its output goes
// through a terminal emulator, so that a wait is for text on the screen: the
// renderer sends only the cells that change, so a prompt seldom arrives as
// one run of bytes.
struct PtyProgram {
  pid_t pid = -1;
  int fd = -1;
  VTerm* vt = vterm_new(25, 80);
  VTermScreen* screen = nullptr;

  bool Start() {
    vterm_set_utf8(vt, 1);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    winsize size{25, 80, 0, 0};
    pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("KORVANT_PRINTER");
      execl(KORVANT_BINARY, "korvant", static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid > 0;
  }
  std::string ScreenText() const {
    char text[25 * 81 * 4];
    const VTermRect all{0, 25, 0, 80};
    const size_t n = vterm_screen_get_text(screen, text, sizeof text, all);
    return std::string(text, n);
  }
  // Reads until `text` stands on the screen (true) or 20 s have passed.
  bool Await(const std::string& text) {
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (ScreenText().find(text) == std::string::npos) {
      if (Clock::now() > end) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char bytes[65536];
      const ssize_t n = read(fd, bytes, sizeof bytes);
      if (n <= 0) return false;
      vterm_input_write(vt, bytes, static_cast<size_t>(n));
    }
    return true;
  }
  void Send(const std::string& bytes) { (void)!write(fd, bytes.data(), bytes.size()); }
  ~PtyProgram() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(fd);
    vterm_free(vt);
  }
};

void BM_PrintAll_Pty(benchmark::State& state) {
  TempFolder folder;
  BuildCatalogue();
  fs::copy_file(KORVANT_SOURCE_DIR "/data/USR.SCR", "USR.SCR", fs::copy_options::overwrite_existing);
  Runs runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      fs::remove("LPT1.PRN");
      PtyProgram program;
      if (!program.Start() || !program.Await("Press Enter")) return state.SkipWithError("no start-up text");
      program.Send("\r");
      if (!program.Await("Strike any key")) return state.SkipWithError("no notice box");
      program.Send(" ");
      if (!program.Await("<P>rint")) return state.SkipWithError("no main menu");
      program.Send("p\r");
      if (!program.Await("press any key")) return state.SkipWithError("no paper prompt");
      program.Send(" ");
      if (!program.Await("<E>nd:")) return state.SkipWithError("no report menu");
      program.Send("s\r");
      if (!program.Await("<R>etrieve")) return state.SkipWithError("no search question");
      program.Send("r\r");
      // The sort program beside korvant is found, so the question comes.
      if (!program.Await("sorted order (Y/N)?")) return state.SkipWithError("no sorted-order question");
      const auto start = Clock::now();
      program.Send("n\r");
      if (!program.Await("<E>nd:")) return state.SkipWithError("the report did not end");
      runs.Add(state, Seconds(start, Clock::now()), "LPT1.PRN");
    }
  }
  runs.Figures(state);
}
BENCHMARK(BM_PrintAll_Pty)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report program in process on `keys`, printing to REPORT.PRN; the
// time from `from` (set by the shell's run, else the start) to its end.
void InProcess(benchmark::State& state, const std::string& keys, int late_after_polls, const std::string& late) {
  TempFolder folder;
  const std::string list = BuildCatalogue();
  RealFiles files;
  WriteWholeFile(files, "QSORT.EXE", "MZ");
  Runs runs;
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      fs::remove("REPORT.PRN");
      ScriptedClock clock;
      ScriptedConsole console(clock);
      FileTarget target("REPORT.PRN");
      Printer printer(clock, target);
      ScriptedShell shell(console, files);
      Clock::time_point from = Clock::now();
      shell.effect = [&](std::string_view) {
        WriteWholeFile(files, kSortedListName, list);
        from = Clock::now();
        return ShellResult{true, 0, {}, {}};
      };
      Platform platform{console, clock, printer, shell, files};
      console.FeedText(keys);
      // The report looks at the keyboard once a record: what follows it
      // waits until it is over.
      console.Feed(late.substr(0, 1), late_after_polls);
      console.FeedText(late.substr(1));
      if (ReportProgram(platform).Run() != ReportExit::kEnd || !console.ScriptEmpty()) {
        return state.SkipWithError("the report did not run to its end");
      }
      runs.Add(state, Seconds(from, Clock::now()), "REPORT.PRN");
    }
  }
  runs.Figures(state);
}

void BM_PrintSorted(benchmark::State& state) { InProcess(state, "s\rr\ry\r1\rf\r", kRecords + 100, "n\re\r"); }
BENCHMARK(BM_PrintSorted)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The retrieve-all report in process, for the printing path without the
// terminal: from the start of the report program to its end.
void BM_PrintAll_InProcess(benchmark::State& state) { InProcess(state, "s\rr\rn\r", kRecords + 100, "e\r"); }
BENCHMARK(BM_PrintAll_InProcess)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvant
