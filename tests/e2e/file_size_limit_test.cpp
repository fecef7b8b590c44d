// A file-size limit (RLIMIT_FSIZE) met by the real program and its
// commands: a write past it fails as a write to a full disk does, and
// never kills the program. A command so stopped ends with status 2 and one
// line naming the file; the catalogue program ends with status 1 and gives
// the terminal back.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

// Files may grow to this many bytes under the limit; the catalogue made
// beforehand is larger, so the first write that extends it passes it.
constexpr rlim_t kLimit = 4096;

class FileSizeLimitTest : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // 30 records: 6,180 bytes of data file.
    std::string csv = "Program,Type\n";
    for (int i = 1; i <= 30; ++i) csv += "Program " + std::to_string(i) + ",Type\n";
    TempFolder::Write(scratch_->path() / "thirty.csv", csv);
    TempFolder::Write(scratch_->path() / "one.csv", "Program\nOne more\n");
    ASSERT_EQ(0, Run(folder_, "import " + ShellQuote((scratch_->path() / "thirty.csv").string())).status);
    ASSERT_GT(fs::file_size(folder_ / "KORVANT.DAT"), kLimit);
  }

  struct Limited {
    Ran ran;
    int signal = 0;  // the signal that ended it, if one did
  };

  // `korvant ARGS` in the data folder as a child process whose files may
  // grow to kLimit bytes only, standard output to `out` (in the scratch
  // folder unless named), standard error caught.
  Limited RunLimited(const std::vector<std::string>& args, fs::path out = {}) const {
    if (out.empty()) out = scratch_->path() / "out";
    const fs::path err = scratch_->path() / "err";
    std::vector<std::string> words{program_.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out_fd < 0 || err_fd < 0 || ::chdir(folder_.c_str()) != 0) ::_exit(120);
      ::dup2(in, 0);
      ::dup2(out_fd, 1);
      ::dup2(err_fd, 2);
      std::signal(SIGXFSZ, SIG_DFL);  // as a shell starts it
      const rlimit limit{kLimit, kLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(121);
      ::execv(argv[0], argv.data());
      ::_exit(122);
    }
    Limited limited;
    int raw = 0;
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return limited;
    if (WIFEXITED(raw)) limited.ran.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) limited.signal = WTERMSIG(raw);
    limited.ran.out = TempFolder::Read(out);
    limited.ran.err = TempFolder::Read(err);
    return limited;
  }
};

TEST_F(FileSizeLimitTest, ACommandStoppedByTheLimitEndsWithStatusTwoAndOneLineNamingTheFile) {
  TempFolder::Write(folder_ / "in.prn", std::string(40, 'A') + "\r\n");
  const std::string csv = (scratch_->path() / "one.csv").string();
  const std::string catalogue = CatalogueFiles(folder_);
  struct Trial {
    std::vector<std::string> args;
    std::string err;
  };
  const Trial trials[] = {
      {{"import", csv}, "korvant: KORVANT.DAT.NEW: File too large (the catalogue is as it was)\n"},
      {{"rebuild", "--compact"}, "korvant: KORVANT.DAT.BAK.tmp: File too large (the catalogue is as it was)\n"},
      {{"pdf", "in.prn", "out.pdf"}, "korvant: out.pdf: File too large\n"},
      {{"export", "--format", "json"}, "korvant: standard output: File too large\n"},
  };
  for (const Trial& trial : trials) {
    const Limited limited = RunLimited(trial.args);
    EXPECT_EQ(0, limited.signal) << trial.args[0] << " was ended by signal " << limited.signal;
    EXPECT_EQ(2, limited.ran.status) << trial.args[0];
    EXPECT_EQ(trial.err, limited.ran.err) << trial.args[0];
  }
  // The data file was past the limit already: the import's new files were
  // removed, and the rebuild stopped before its first change.
  EXPECT_EQ(catalogue, CatalogueFiles(folder_));
  EXPECT_FALSE(fs::exists(folder_ / "KORVANT.DAT.NEW"));
  EXPECT_FALSE(fs::exists(folder_ / "out.pdf"));
  EXPECT_FALSE(fs::exists(folder_ / "KORVANT.DAT.BAK"));
}

// The catalogue program under the limit: the add that would pass it is a
// write error, the program ends with status 1 on a terminal given back.
TEST_F(FileSizeLimitTest, TheProgramEndsWithStatusOneAndTheTerminalGivenBack) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  CopyStartUpText();
  TmuxSession t;
  // ulimit -f counts blocks of 512 bytes in some shells, of 1024 in others:
  // either way under the data file's length.
  ASSERT_TRUE(t.Start("ulimit -f " + std::to_string(kLimit / 1024) + "; " + ShellQuote(program_.string()) +
                          "; echo korvant ended $?; stty -a; echo settings shown",
                      folder_.string(), {{"LANG", "C.UTF-8"}}));
  ToMainMenu(t);
  Answer(t, "a");
  ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Capture();
  Answer(t, "Past the limit");
  for (int field = 2; field <= 17; ++field) Answer(t, "");
  ASSERT_TRUE(t.WaitFor("settings shown")) << t.History();
  const std::string history = t.History();
  EXPECT_NE(std::string::npos, history.find("korvant: KORVANT.DAT: File too large\nkorvant ended 1")) << history;
  EXPECT_NE(std::string::npos, history.find(" icanon")) << history;
  EXPECT_NE(std::string::npos, history.find(" echo ")) << history;
}

}  // namespace
}  // namespace korvant::testing
