// The shell's TYPE writes to file descriptor 1; these tests point it at a
// file for the time of the call.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <future>

#include "platform/real/real_platform.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using testing::TempFolder;

class RealShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The console sets the user's locale; TYPE's output is checked in UTF-8.
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  }

  // Runs a command with standard output going to a file; returns the output.
  std::string RunCapturingOutput(const std::string& command, ShellResult* result) {
    std::fflush(stdout);
    int saved = ::dup(1);
    int fd = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    ::close(fd);
    *result = shell_.Run(command);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    return TempFolder::Read("stdout.txt");
  }

  TempFolder folder_;
  TerminalConsole console_;  // stays on the plain terminal throughout
  RealShell shell_{console_};
};

TEST_F(RealShellTest, TypeShowsTheTextUpToCtrlZAsUtf8) {
  TempFolder::Write("USR.SCR", std::string("Hello \x04 world\r\n\xC9\xCD\xBB\tx\x0c\x01\r\nend\x1a"
                                           "HIDDEN\r\n"));
  ShellResult result;
  std::string out = RunCapturingOutput("TYPE USR.SCR", &result);
  EXPECT_TRUE(result.started);
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("Hello \u2666 world\r\n\u2554\u2550\u2557\tx\u2640\u263A\r\nend", out);
}

TEST_F(RealShellTest, TypeOfAMissingFileSaysSo) {
  ShellResult result;
  std::string out = RunCapturingOutput("type NONE.SCR", &result);
  EXPECT_EQ(1, result.exit_status);
  EXPECT_NE(out.find("File not found"), std::string::npos) << out;
}

TEST_F(RealShellTest, TypeOfAPipeSaysSoWithoutWaitingForAWriter) {
  ASSERT_EQ(0, ::mkfifo("USR.SCR", 0600));
  // Held open for writing (by nobody who writes) until the test ends, so a
  // read that waits would wait for good; released on failure below.
  int writer = ::open("USR.SCR", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ShellResult result;
  auto typed = std::async(std::launch::async, [&] { return RunCapturingOutput("TYPE USR.SCR", &result); });
  if (typed.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
    ADD_FAILURE() << "TYPE waits on the pipe";
    ::close(writer);
    typed.wait();
    return;
  }
  ::close(writer);
  EXPECT_EQ("USR.SCR: not a regular file (a pipe, a device or a folder)\r\n", typed.get());
  EXPECT_EQ(1, result.exit_status);
}

TEST_F(RealShellTest, ProgramsAreFoundInTheFolderUnderTheirOldNames) {
  for (const char* name : {"QSORT", "QSORT.COM", "QSORT.EXE", "qsort.exe"}) {
    TempFolder::WriteScript(name, "echo \"$0 $*\" > ran.txt; exit 3");
    ShellResult result;
    RunCapturingOutput("QSORT one  two", &result);
    EXPECT_TRUE(result.started) << name << ": " << result.message;
    EXPECT_EQ(3, result.exit_status) << name;
    EXPECT_EQ("./" + std::string(name) + " one two\n", TempFolder::Read("ran.txt")) << name;
    std::filesystem::remove(name);
  }
}

TEST_F(RealShellTest, TheCurrentFolderComesBeforePath) {
  std::filesystem::create_directory("bin");
  TempFolder::WriteScript("bin/QSORT", "echo path > ran.txt");
  TempFolder::WriteScript("QSORT.EXE", "echo folder > ran.txt");
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (folder_.path() / "bin").c_str(), 1);
  ShellResult result;
  RunCapturingOutput("QSORT", &result);
  EXPECT_EQ("folder\n", TempFolder::Read("ran.txt"));
  std::filesystem::remove("QSORT.EXE");
  RunCapturingOutput("QSORT", &result);
  ::setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ("path\n", TempFolder::Read("ran.txt"));
}

// korvant as if installed in <folder>/prefix: its sort program ships in
// prefix/libexec/korvant/, found after the data folder and PATH.
class InstalledShellTest : public RealShellTest {
 protected:
  void SetUp() override {
    RealShellTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories("prefix/libexec/korvant");
    std::filesystem::create_directories("prefix/bin");
    std::filesystem::create_directories("data");
    std::filesystem::create_directories("path");
    TempFolder::WriteScript("prefix/libexec/korvant/QSORT.EXE", "echo installed > ../ran.txt");
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (folder_.path() / "path").c_str(), 1);
    std::filesystem::current_path("data");
  }
  void TearDown() override {
    if (!IsSkipped()) ::setenv("PATH", old_path_.c_str(), 1);
  }
  // Runs QSORT in the data folder; what it wrote beside the data folder.
  std::string RunSort() {
    std::filesystem::remove("../ran.txt");
    ShellResult result = installed_.Run("QSORT");
    EXPECT_TRUE(result.started) << result.message;
    return TempFolder::Read("../ran.txt");
  }

  RealShell installed_{console_, (folder_.path() / "prefix/bin/korvant").string()};
  std::string old_path_;
};

TEST_F(InstalledShellTest, TheShippedSortProgramIsFoundAfterTheFolderAndPath) {
  EXPECT_TRUE(installed_.CanRun("QSORT"));
  EXPECT_FALSE(shell_.CanRun("QSORT")) << "a shell that does not know where korvant is";
  EXPECT_EQ("installed\n", RunSort());
  TempFolder::WriteScript("../path/qsort", "echo path > ../ran.txt");
  EXPECT_EQ("path\n", RunSort());
  TempFolder::WriteScript("QSORT.COM", "echo folder > ../ran.txt");
  EXPECT_EQ("folder\n", RunSort());
}

// A folder brought from the old machine holds the DOS sort program. Each case
// leaves it in the data folder: the shipped one runs in its place, and
// without the shipped one there is no sort program at all.
TEST_F(InstalledShellTest, ADosSortProgramInTheFolderIsPassedOver) {
  struct Case {
    const char* label;
    std::string bytes;
    bool run_bit;
  };
  const Case cases[] = {
      {"no run bit", "MZ\x90\x00 old DOS program", false},
      {"a run bit, refused by the system", "MZ\x90\x00 old DOS program", true},
      {"a broken program, refused at its start",
       std::string("\x7f"
                   "ELF\x02\x01 truncated"),
       true},
  };
  for (const Case& c : cases) {
    TempFolder::Write("QSORT.EXE", c.bytes);
    std::filesystem::permissions("QSORT.EXE",
                                 c.run_bit ? std::filesystem::perms::owner_all
                                           : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(installed_.CanRun("QSORT")) << c.label;
    EXPECT_EQ("installed\n", RunSort()) << c.label;
  }
  // The truncated program passes the look but not the start.
  std::filesystem::remove("../prefix/libexec/korvant/QSORT.EXE");
  ShellResult result = installed_.Run("QSORT");
  EXPECT_FALSE(result.started);
  EXPECT_EQ("QSORT: Exec format error", result.message);
  TempFolder::Write("QSORT.EXE", "MZ\x90\x00 old DOS program");
  EXPECT_FALSE(installed_.CanRun("QSORT"));
  result = installed_.Run("QSORT");
  EXPECT_FALSE(result.started);
  EXPECT_EQ("QSORT: program not found", result.message);
}

TEST_F(RealShellTest, AProgramsErrorOutputComesBackInTheResult) {
  TempFolder::WriteScript("QSORT.EXE", "echo 'QSORT: it failed' >&2; echo second >&2; exit 1");
  ShellResult result;
  std::string out = RunCapturingOutput("QSORT", &result);
  EXPECT_TRUE(result.started) << result.message;
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("QSORT: it failed\nsecond\n", result.error_output);
  EXPECT_EQ("", out);
  // Only the start of a flood is kept, and the program is not held up.
  TempFolder::WriteScript("QSORT.EXE", "head -c 100000 /dev/zero | tr '\\0' x >&2");
  RunCapturingOutput("QSORT", &result);
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(std::string(4096, 'x'), result.error_output);
}

TEST_F(RealShellTest, ProgramsThatCannotRunAreNotStarted) {
  TempFolder::WriteScript("BROKEN.EXE", "");
  TempFolder::Write("BROKEN.EXE", "#!/no/such/interpreter\n");  // exec fails
  TempFolder::Write("PLAIN.EXE", "not executable");
  for (const char* line : {"NOSUCHPROGRAM", "BROKEN", "PLAIN", "echo;touch made.txt"}) {
    ShellResult result;
    RunCapturingOutput(line, &result);
    EXPECT_FALSE(result.started) << line;
    EXPECT_FALSE(result.message.empty()) << line;
  }
  EXPECT_FALSE(std::filesystem::exists("made.txt"));  // no shell ever saw the line
}

}  // namespace
}  // namespace korvant
