// The shared set-up of the end-to-end tests: the build folder they run from
// (KORVANT_BUILD_DIR) with the program under test built in it, a fresh data
// folder and a scratch folder for caught outputs, both removed afterwards;
// and the verbs the tests share: korvant run from a shell, the catalogue
// started under tmux and brought to its main menu, a record added there.
//
//   class ExportTest : public EndToEnd {};
//   TEST_F(ExportTest, ...) {
//     const Ran ran = Run(folder_, "export");
//     ...
//   }
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {

// Whether a test of the fixture can run without tmux.
enum class Tmux { kOptional, kNeeded };

class EndToEnd : public ::testing::Test {
 protected:
  // `program` is the built program the tests run; with Tmux::kNeeded every
  // test is skipped when tmux is not installed.
  explicit EndToEnd(Tmux tmux = Tmux::kOptional, std::string program = "korvant")
      : tmux_(tmux), program_name_(std::move(program)) {}

  void SetUp() override {
    if (tmux_ == Tmux::kNeeded && !TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const char* build = std::getenv("KORVANT_BUILD_DIR");
    ASSERT_NE(nullptr, build) << "KORVANT_BUILD_DIR is not set";
    build_ = build;
    program_ = build_ / program_name_;
    ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built";
    // Made once the test is not skipped.
    temp_.emplace(TempFolder::Enter::kNo);
    scratch_.emplace(TempFolder::Enter::kNo);
    folder_ = temp_->path();
  }

  // The shipped start-up text (data/USR.SCR) into the data folder.
  void CopyStartUpText() const { std::filesystem::copy_file(source_ / "data" / "USR.SCR", folder_ / "USR.SCR"); }
  // The built sort program into the data folder, as scripts/run puts it.
  void CopySortProgram() const { std::filesystem::copy_file(build_ / "QSORT.EXE", folder_ / "QSORT.EXE"); }

  // `korvant ARGS` (ARGS already quoted for sh) from a shell in `where`,
  // standard input from `in`; its outputs are caught in files of the
  // scratch folder.
  Ran Run(const std::filesystem::path& where, const std::string& args,
          const std::filesystem::path& in = "/dev/null") const {
    const std::filesystem::path out = scratch_->path() / "out", err = scratch_->path() / "err";
    const std::string command = "cd " + ShellQuote(where.string()) + " && " + ShellQuote(program_.string()) + " " +
                                args + " <" + ShellQuote(in.string()) + " >" + ShellQuote(out.string()) + " 2>" +
                                ShellQuote(err.string());
    const int raw = std::system(command.c_str());
    Ran ran;
    ran.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    ran.out = TempFolder::Read(out);
    ran.err = TempFolder::Read(err);
    return ran;
  }

  // The program in the data folder in the pane, then `then` in the same
  // shell; LANG=C.UTF-8 and `env` in its environment.
  bool Start(TmuxSession& t, const std::string& then = "", std::map<std::string, std::string> env = {}) const {
    env.emplace("LANG", "C.UTF-8");
    return t.Start(ShellQuote(program_.string()) + then, folder_.string(), env);
  }

  // From the start-up text through the notice box to the main menu.
  static void ToMainMenu(TmuxSession& t) {
    ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor("Strike any key to continue")) << t.Capture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  }

  // `text` typed, then Enter.
  static void Answer(TmuxSession& t, const std::string& text) {
    if (!text.empty()) t.Type(text);
    t.Keys({"Enter"});
  }

  // From the main menu: Add with a Program, a Type and an Amount, Enter in
  // every other field, back at the main menu; when `count_after` is above
  // 0, once the main screen shows that count.
  static void AddRecord(TmuxSession& t, const std::string& program, const std::string& type,
                        const std::string& amount = "", int count_after = 0) {
    Answer(t, "a");
    ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Capture();
    Answer(t, program);
    Answer(t, type);
    Answer(t, "");  // Disk #
    Answer(t, "");  // Location
    Answer(t, "");  // Date Purchased
    Answer(t, amount);
    for (int field = 7; field <= 17; ++field) Answer(t, "");
    if (count_after > 0) {
      ASSERT_TRUE(t.WaitFor(Count(count_after))) << t.Capture();
    }
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  }

  // The main screen's count: "     2 Records".
  static std::string Count(int n) {
    std::string digits = std::to_string(n);
    return std::string(6 - digits.size(), ' ') + digits + " Records";
  }

  // The three catalogue files' bytes one after the other, "<missing>" for
  // one not there.
  static std::string CatalogueFiles(const std::filesystem::path& folder) {
    std::string all;
    for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
      all += std::filesystem::exists(folder / name) ? TempFolder::Read(folder / name) : "<missing>";
    return all;
  }

  // What a pane's shell shows after the program once `stty -a` has run
  // (started with "; stty -a; echo " + kSettingsShown after it).
  static constexpr const char* kSettingsShown = "terminal settings shown";

  // The terminal the program left behind is in its ordinary modes.
  static void ExpectSaneTerminal(TmuxSession& t) {
    ASSERT_TRUE(t.WaitFor(kSettingsShown)) << t.History();
    std::string history = t.History();
    EXPECT_NE(std::string::npos, history.find(" icanon")) << history;
    EXPECT_NE(std::string::npos, history.find(" echo ")) << history;
  }

  // The pid of the catalogue running in this test's folder.
  int CataloguePid() const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::error_code ec;
      // Other tests' processes come and go meanwhile: one that has gone
      // cannot be read (and reading it throws).
      std::string comm;
      try {
        comm = TempFolder::Read(entry.path() / "comm");
      } catch (const std::exception&) {
        continue;
      }
      if (comm != "korvant\n") continue;
      if (std::filesystem::read_symlink(entry.path() / "cwd", ec) == folder_)
        return std::atoi(entry.path().filename().c_str());
    }
    return 0;
  }

  const std::filesystem::path source_ = KORVANT_TEST_SOURCE_DIR;
  std::filesystem::path build_;
  std::filesystem::path program_;  // the program the tests run: the build's unless a test says otherwise
  std::filesystem::path folder_;   // the data folder, empty at the start
  std::optional<TempFolder> temp_, scratch_;

 private:
  Tmux tmux_;
  std::string program_name_;
};

}  // namespace korvant::testing
