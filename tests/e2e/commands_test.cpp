// The real binary on a folder of real files: the exit statuses, FILE read
// from where korvant was started with --folder elsewhere, standard input,
// and the refusal while the catalogue program (a second process, in a
// terminal under tmux) holds the folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/korvant_binary.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

using Result = BinaryRun;

class CommandsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    korvant_ = BuiltKorvant();
    ASSERT_FALSE(korvant_.empty()) << "KORVANT_BUILD_DIR is not set";
    ASSERT_TRUE(fs::exists(korvant_)) << "korvant is not built";
  }

  // `args` (already quoted for sh) run in `where`, standard input from `in`.
  Result Run(const fs::path& where, const std::string& args, const fs::path& in = "/dev/null") {
    return RunBinary(korvant_, where, args, scratch_.path(), in);
  }

  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Files(const fs::path& folder) {
    std::string all;
    for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
      all += fs::exists(folder / name) ? TempFolder::Read(folder / name) : "<missing>";
    return all;
  }

  fs::path korvant_;
  TempFolder scratch_{TempFolder::Enter::kNo};
  TempFolder catalogue_{TempFolder::Enter::kNo};
};

const std::string kHeader =
    "Program,Type,Disk #,Location,Date Purchased,Amount ($),Other Programs on Disk,Commercial,Public Domain,"
    "Manual,Protected,Opinion: Outstanding,Opinion: Very Good,Opinion: Good,Opinion: Fair,Opinion: Poor,"
    "Remarks\r\n";

TEST_F(CommandsEndToEnd, ExitStatusesAndWhereTheFilesAreRead) {
  const fs::path folder = catalogue_.path();
  Write(scratch_.path() / "good.csv", "Program,Amount ($)\nWord \xE2\x95\x94,12.5\n");
  Write(scratch_.path() / "bad.csv", "Program,Amount ($)\nWord,12a\n");

  Result none = Run(folder, "export");
  EXPECT_EQ(2, none.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", none.err);
  EXPECT_EQ("<missing><missing><missing>", Files(folder));

  // FILE is read from where korvant started, the catalogue from --folder.
  Result bad = Run(scratch_.path(), "import bad.csv --folder " + ShellQuote(folder.string()));
  EXPECT_EQ(1, bad.status);
  EXPECT_EQ("bad.csv:2: Amount ($): not a number the form accepts (12a)\n"
            "korvant: bad.csv: 1 problem; nothing imported\n",
            bad.err);
  EXPECT_EQ("<missing><missing><missing>", Files(folder));

  Result good = Run(scratch_.path(), "import --folder " + ShellQuote(folder.string()) + " good.csv");
  EXPECT_EQ(0, good.status) << good.err;
  EXPECT_EQ("good.csv: 1 record added\n", good.out);

  Result piped = Run(folder, "import -", scratch_.path() / "good.csv");
  EXPECT_EQ(0, piped.status) << piped.err;
  EXPECT_EQ("(standard input): 1 record added\n", piped.out);

  Result exported = Run(folder, "export");
  EXPECT_EQ(0, exported.status) << exported.err;
  EXPECT_EQ(kHeader + "Word \xE2\x95\x94,,,,,12.50,,,,,,,,,,,\r\n" + "Word \xE2\x95\x94,,,,,12.50,,,,,,,,,,,\r\n",
            exported.out);

  Result usage = Run(folder, "export --format xml");
  EXPECT_EQ(2, usage.status);
  EXPECT_EQ("korvant: --format: xml not in {csv,json} (korvant --help lists the commands)\n", usage.err);
  EXPECT_EQ(2, Run(folder, "import").status);
  EXPECT_EQ(2, Run(folder, "import missing.csv").status);

  Result help = Run(folder, "import --help");
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("Usage: korvant import [OPTIONS] FILE")) << help.out;
  EXPECT_NE(std::string::npos, Run(folder, "export --help").out.find("--order key|record"));
}

// The program itself: --version and --help on standard output with status
// 0; a word it does not know, one line on standard error with status 2.
// None of them touches the folder.
TEST_F(CommandsEndToEnd, VersionHelpAndUnknownWordsOfTheProgramItself) {
  const fs::path folder = catalogue_.path();
  Result version = Run(folder, "--version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("korvant 1.0.0\n", version.out);
  EXPECT_EQ("", version.err);

  Result help = Run(folder, "--help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("korvant: a catalogue of a personal software collection\n")) << help.out;
  EXPECT_NE(std::string::npos, help.out.find("KORVANT_PRINTER")) << help.out;
  EXPECT_EQ("", help.err);

  const struct {
    const char* args;
    const char* word;
  } unknown[] = {{"--frobnicate", "--frobnicate"}, {"frobnicate", "frobnicate"}, {"init --frobnicate", "--frobnicate"}};
  for (const auto& c : unknown) {
    Result ran = Run(folder, c.args);
    EXPECT_EQ(2, ran.status) << c.args;
    EXPECT_EQ("", ran.out) << c.args;
    EXPECT_EQ(std::string("korvant: The following argument was not expected: ") + c.word +
                  " (korvant --help lists the commands)\n",
              ran.err)
        << c.args;
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(CommandsEndToEnd, RefusedWhileTheProgramHoldsTheFolder) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const fs::path folder = catalogue_.path();
  Write(scratch_.path() / "one.csv", "Program\nOne\n");
  ASSERT_EQ(0, Run(folder, "import " + ShellQuote((scratch_.path() / "one.csv").string())).status);
  fs::copy_file(fs::path(KORVANT_TEST_SOURCE_DIR) / "data" / "USR.SCR", folder / "USR.SCR");
  const std::string before = Files(folder);

  TmuxSession t;
  ASSERT_TRUE(t.Start(ShellQuote(korvant_.string()), folder.string(), {{"LANG", "C.UTF-8"}}));
  ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Strike any key to continue")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();

  const std::string in_use =
      "korvant: KORVANT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has "
      "ended\n";
  for (const std::string& args : {std::string("export"), std::string("import --dry-run ") +
                                      ShellQuote((scratch_.path() / "one.csv").string()),
                                  std::string("import ") + ShellQuote((scratch_.path() / "one.csv").string())}) {
    Result r = Run(folder, args);
    EXPECT_EQ(2, r.status) << args;
    EXPECT_EQ(in_use, r.err) << args;
  }
  EXPECT_EQ(before, Files(folder));

  t.Type("e");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  Result after = Run(folder, "export");
  EXPECT_EQ(0, after.status) << after.err;
  EXPECT_EQ(kHeader + "One,,,,,,,,,,,,,,,,\r\n", after.out);
}

}  // namespace
}  // namespace korvant::testing
