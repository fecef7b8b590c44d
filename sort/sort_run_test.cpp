// The run of the sort program in a folder of its own: first in this
// process through RunSort, then the built QSORT.EXE as the shell starts it.
#include "sort/sort_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files_memory.h"
#include "platform/real/real_platform.h"
#include "sort/sort_job.h"
#include "sort/sort_test_support.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using testing::CatalogueRecord;
using testing::CommandFile;
using testing::DataFile;
using testing::DeletedRecordBytes;

// The program works in the current folder: each test gets a fresh one,
// `work`, inside a temporary `root` that stands for the folder above it.
class SortFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    work_ = root_ / "work";
    fs::create_directory(work_);
    old_folder_ = fs::current_path();
    fs::current_path(work_);
  }
  void TearDown() override {
    if (root_.empty()) return;  // skipped before the folder was made
    fs::current_path(old_folder_);
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add);
  }

  void EmptyFolder() {
    for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry);
  }
  static void Write(const fs::path& name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }
  static std::optional<std::string> Read(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const fs::path& name) { return fs::exists(fs::symlink_status(name)); }
  // Nothing of a list is left: neither the list nor its temporary.
  static bool NoList() { return !Exists(kSortedListName) && !Exists(std::string(kSortedListName) + ".tmp"); }

  int Run() {
    std::ostringstream errors;
    RealFiles files;
    int status = RunSort(files, errors);
    errors_ = errors.str();
    return status;
  }

  // Five records; by Program the order is 4, 1, 5, 2 (3 is deleted).
  static std::string SmallData() {
    return DataFile({CatalogueRecord("Editor", " 12.50"), CatalogueRecord("Spreadsheet", "  3.00"),
                     DeletedRecordBytes(), CatalogueRecord("Assembler", "100.00"),
                     CatalogueRecord("Pascal", "\x04\x04\x04\x04\x04\x04")});
  }
  static std::string ProgramCommand() { return CommandFile("KORVANT.DAT", 206, 'A', 25, 0); }

  korvant::testing::TempFolder folder_{korvant::testing::TempFolder::Enter::kNo};
  fs::path root_, work_, old_folder_;
  std::string errors_;
};

TEST_F(SortFolder, WritesTheListAndSaysNothing) {
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, CommandFile("KORVANT.DAT", 206, 'N', 6, 80));
  EXPECT_EQ(0, Run());
  EXPECT_EQ("", errors_);
  // By Amount: 5 (marker, 0), 2 (3.00), 1 (12.50), 4 (100.00).
  EXPECT_EQ(std::string("\x05\x00\x02\x00\x01\x00\x04\x00", 8), Read(kSortedListName));
  EXPECT_FALSE(Exists(std::string(kSortedListName) + ".tmp"));
  EXPECT_EQ(SmallData(), Read("KORVANT.DAT"));  // read, never written
}

TEST_F(SortFolder, ReplacesAnOldList) {
  Write(kSortedListName, std::string("\x09\x00\x08\x00\x07\x00\x06\x00\x05\x00", 10));
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, ProgramCommand());
  EXPECT_EQ(0, Run());
  EXPECT_EQ(std::string("\x04\x00\x01\x00\x05\x00\x02\x00", 8), Read(kSortedListName));
}

TEST_F(SortFolder, NoLiveRecordGivesAnEmptyList) {
  for (const std::string& data : {std::string(), DataFile({DeletedRecordBytes()})}) {
    EmptyFolder();
    Write("KORVANT.DAT", data);
    Write(kSortCommandFileName, ProgramCommand());
    EXPECT_EQ(0, Run()) << data.size();
    EXPECT_EQ("", errors_) << data.size();
    EXPECT_EQ(std::string(), Read(kSortedListName)) << data.size();
  }
}

// The catalogue opens a data file that ends in a part record and ignores
// the part; the sort does the same, and says so on one line.
TEST_F(SortFolder, APartRecordAtTheEndIsIgnoredAndSaid) {
  const struct {
    std::string data;
    std::string list;
    std::string errors;
  } cases[] = {
      {SmallData() + "xyz", std::string("\x04\x00\x01\x00\x05\x00\x02\x00", 8),
       "QSORT: KORVANT.DAT ends in a part record of 3 bytes: it is ignored\n"},
      {std::string(205, 'x'), "", "QSORT: KORVANT.DAT ends in a part record of 205 bytes: it is ignored\n"},
  };
  for (const auto& c : cases) {
    EmptyFolder();
    Write("KORVANT.DAT", c.data);
    Write(kSortCommandFileName, ProgramCommand());
    EXPECT_EQ(0, Run()) << c.data.size();
    EXPECT_EQ(c.errors, errors_) << c.data.size();
    EXPECT_EQ(c.list, Read(kSortedListName)) << c.data.size();
  }
}

TEST_F(SortFolder, EveryBadInputFailsWithOneLineAndNoList) {
  struct Case {
    const char* label;
    std::function<void()> set_up;
    std::string errors;
  };
  auto with_command = [](std::string command, std::string data) {
    return [=] {
      Write(kSortCommandFileName, command);
      Write("KORVANT.DAT", data);
    };
  };
  const std::string data = SmallData();
  const Case cases[] = {
      {"no command file", [] {}, "QSORT: QUIKSORT.CMD: No such file or directory\n"},
      {"command file is a folder", [] { fs::create_directory(kSortCommandFileName); },
       "QSORT: QUIKSORT.CMD: not a regular file (a pipe, a device or a folder)\n"},
      {"command file far too long", with_command(std::string(5000, 'x'), data),
       "QSORT: QUIKSORT.CMD: 5000 bytes, too long for a command file\n"},
      {"malformed command file", with_command("KORVANT.DAT\r\n 206 \r\nA\r\n 2S \r\n 0 \r\n", data),
       "QSORT: QUIKSORT.CMD line 4: field length is not a number\n"},
      {"field outside the record", with_command(CommandFile("KORVANT.DAT", 206, 'A', 25, 190), data),
       "QSORT: QUIKSORT.CMD line 5: field at offset 190 of length 25 lies "
       "outside the record of 206 bytes\n"},
      {"no data file", [] { Write(kSortCommandFileName, CommandFile("KORVANT.DAT", 206, 'A', 25, 0)); },
       "QSORT: KORVANT.DAT: No such file or directory\n"},
      {"data file named in the folder above",
       [this, data] {
         Write(root_ / "KORVANT.DAT", data);
         Write(kSortCommandFileName, CommandFile("../KORVANT.DAT", 206, 'A', 25, 0));
       },
       "QSORT: QUIKSORT.CMD line 1: data file name \"../KORVANT.DAT\" is not "
       "a plain file name in this folder\n"},
      {"data file is a folder",
       [] {
         fs::create_directory("DATA");
         Write(kSortCommandFileName, CommandFile("DATA", 206, 'A', 25, 0));
       },
       "QSORT: DATA: not a regular file (a pipe, a device or a folder)\n"},
      {"data file is a pipe (must not wait for a writer)",
       [] {
         ASSERT_EQ(0, ::mkfifo("KORVANT.DAT", 0600));
         Write(kSortCommandFileName, CommandFile("KORVANT.DAT", 206, 'A', 25, 0));
       },
       "QSORT: KORVANT.DAT: not a regular file (a pipe, a device or a folder)\n"},
      {"more records than a list holds",
       with_command(CommandFile("KORVANT.DAT", 1, 'A', 1, 0), std::string(32768, 'x')),
       "QSORT: KORVANT.DAT: 32768 records, more than the 32767 a sorted list "
       "can hold\n"},
  };
  for (const Case& c : cases) {
    EmptyFolder();
    Write(kSortedListName, std::string("\x01\x00", 2));  // from an earlier run
    c.set_up();
    EXPECT_EQ(1, Run()) << c.label;
    EXPECT_EQ(c.errors, errors_) << c.label;
    EXPECT_TRUE(NoList()) << c.label;
  }
}

TEST_F(SortFolder, AFolderThatCannotBeWrittenLeavesNoList) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, ProgramCommand());
  fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(1, Run());
  EXPECT_EQ("QSORT: SRTDLIST.QP3.tmp: Permission denied\n", errors_);
  EXPECT_TRUE(NoList());
}

// An old list that cannot be removed could pass for this run's: nothing is
// sorted, the run fails in one line, and the old list is left for the report
// program, which removes lists itself first.
TEST(SortRun, AnOldListThatCannotBeRemovedFailsTheRunWithoutSorting) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", DataFile({CatalogueRecord("Beta", "  1.00"), CatalogueRecord("Alpha", "  2.00")}));
  files.SetBytes(kSortCommandFileName, CommandFile("KORVANT.DAT", 206, 'A', 25, 0));
  files.SetBytes(kSortedListName, std::string("\x01\x00", 2));
  files.FailRemove(kSortedListName);
  std::ostringstream errors;
  EXPECT_EQ(1, RunSort(files, errors));
  EXPECT_EQ("QSORT: SRTDLIST.QP3: Permission denied\n", errors.str());
  EXPECT_EQ(std::string("\x01\x00", 2), files.Bytes(kSortedListName));
  EXPECT_FALSE(files.Has(std::string(kSortedListName) + ".tmp"));
}

// --- the built program ----------------------------------------------------

struct Outcome {
  int status = -1;  // the exit status; -1 when it died of a signal
  std::string errors;
};

class BuiltProgram : public SortFolder {
 protected:
  void SetUp() override {
    const char* build = std::getenv("KORVANT_BUILD_DIR");
    if (build == nullptr) GTEST_SKIP() << "KORVANT_BUILD_DIR is not set";
    program_ = fs::path(build) / "QSORT.EXE";
    ASSERT_TRUE(fs::exists(program_)) << program_;
    SortFolder::SetUp();
  }

  // Runs QSORT.EXE in the work folder as the shell would, with arguments it
  // must ignore. `max_file_bytes` > 0 limits the size of files it writes.
  Outcome RunProgram(rlim_t max_file_bytes = 0) {
    // Standard error through a pipe: the file size limit must not cut it.
    int pipe_ends[2];
    EXPECT_EQ(0, ::pipe(pipe_ends));
    pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_ends[1], 2);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      if (max_file_bytes > 0) {
        rlimit limit{max_file_bytes, max_file_bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
      }
      ::execl(program_.c_str(), "QSORT", "IGNORED", "ARGS", nullptr);
      ::_exit(127);
    }
    ::close(pipe_ends[1]);
    Outcome outcome;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0) {
      outcome.errors.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    EXPECT_EQ(child, ::waitpid(child, &status, 0));
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    return outcome;
  }

  fs::path program_;
};

TEST_F(BuiltProgram, SortsTheDataFileNamedInTheCommandFile) {
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, ProgramCommand());
  Outcome run = RunProgram();
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.errors);
  EXPECT_EQ(std::string("\x04\x00\x01\x00\x05\x00\x02\x00", 8), Read(kSortedListName));
}

TEST_F(BuiltProgram, MalformedCommandFileGivesAMessageAndNoList) {
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, "KORVANT.DAT\r\n 206 \r\nA\r\n 2S \r\n 0 \r\n");
  Outcome run = RunProgram();
  EXPECT_NE(0, run.status);
  EXPECT_NE(-1, run.status) << "died of a signal";
  EXPECT_EQ("QSORT: QUIKSORT.CMD line 4: field length is not a number\n", run.errors);
  EXPECT_TRUE(NoList());
}

TEST_F(BuiltProgram, AListThatCannotBeWrittenWholeIsNotLeftAtAll) {
  Write("KORVANT.DAT", SmallData());
  Write(kSortCommandFileName, ProgramCommand());
  Outcome run = RunProgram(3);  // the list needs 8 bytes
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("QSORT: SRTDLIST.QP3.tmp: File too large\n", run.errors);
  EXPECT_TRUE(NoList());
}

}  // namespace
}  // namespace korvant
