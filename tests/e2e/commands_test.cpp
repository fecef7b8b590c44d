// The real binary on a folder of real files: the exit statuses, FILE read
// from where korvant was started with --folder elsewhere, standard input,
// and the refusal of every command that reads the catalogue while the
// catalogue program (a second process, in a terminal under tmux) holds the
// folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

class CommandsEndToEnd : public EndToEnd {};

TEST_F(CommandsEndToEnd, ExitStatusesAndWhereTheFilesAreRead) {
  const fs::path folder = folder_, scratch = scratch_->path();
  TempFolder::Write(scratch / "good.csv", "Program,Amount ($)\nWord \xE2\x95\x94,12.5\n");
  TempFolder::Write(scratch / "bad.csv", "Program,Amount ($)\nWord,12a\n");

  Ran none = Run(folder, "export");
  EXPECT_EQ(2, none.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", none.err);
  EXPECT_EQ("<missing><missing><missing>", CatalogueFiles(folder));

  // FILE is read from where korvant started, the catalogue from --folder.
  Ran bad = Run(scratch, "import bad.csv --folder " + ShellQuote(folder.string()));
  EXPECT_EQ(1, bad.status);
  EXPECT_EQ(
      "bad.csv:2: Amount ($): not a number the form accepts (12a)\n"
      "korvant: bad.csv: 1 problem (not a number: 1); nothing imported\n",
      bad.err);
  EXPECT_EQ("<missing><missing><missing>", CatalogueFiles(folder));

  Ran good = Run(scratch, "import --folder " + ShellQuote(folder.string()) + " good.csv");
  EXPECT_EQ(0, good.status) << good.err;
  EXPECT_EQ("good.csv: 1 record added\n", good.out);

  Ran piped = Run(folder, "import -", scratch / "good.csv");
  EXPECT_EQ(0, piped.status) << piped.err;
  EXPECT_EQ("(standard input): 1 record added\n", piped.out);

  // A read of standard input that fails (a folder is no file to read) is
  // no end of it: said, status 2, nothing written.
  const std::string two = CatalogueFiles(folder);
  Ran unread = Run(folder, "import -", scratch);
  EXPECT_EQ(2, unread.status);
  EXPECT_EQ("korvant: cannot read standard input: Is a directory\n", unread.err);
  EXPECT_EQ("", unread.out);
  EXPECT_EQ(two, CatalogueFiles(folder));

  Ran exported = Run(folder, "export");
  EXPECT_EQ(0, exported.status) << exported.err;
  EXPECT_EQ(kCsvHeader + "Word \xE2\x95\x94,,,,,12.50,,,,,,,,,,,\r\n" + "Word \xE2\x95\x94,,,,,12.50,,,,,,,,,,,\r\n",
            exported.out);

  Ran usage = Run(folder, "export --format xml");
  EXPECT_EQ(2, usage.status);
  EXPECT_EQ("korvant: --format: xml not in {csv,json} (korvant --help lists the commands)\n", usage.err);
  EXPECT_EQ(2, Run(folder, "import").status);
  EXPECT_EQ(2, Run(folder, "import missing.csv").status);

  Ran help = Run(folder, "import --help");
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("Usage: korvant import [OPTIONS] [FILE]")) << help.out;
  EXPECT_NE(std::string::npos, help.out.find("  korvant import --map Title=Program --map Genre=Type")) << help.out;
  EXPECT_NE(std::string::npos, Run(folder, "export --help").out.find("--order key|record"));
}

// Standard input that cannot be read (a folder: every read fails with
// EISDIR) is no empty input: korvant pdf - and import - say so and write
// nothing.
TEST_F(CommandsEndToEnd, AStandardInputThatCannotBeReadIsNoEnd) {
  const fs::path unreadable = scratch_->path() / "a folder";
  fs::create_directory(unreadable);
  for (const std::string command : {"pdf - out.pdf", "pdf - -", "import -", "import --dry-run -"}) {
    Ran ran = Run(folder_, command, unreadable);
    EXPECT_EQ(2, ran.status) << command;
    EXPECT_EQ("korvant: cannot read standard input: Is a directory\n", ran.err) << command;
    EXPECT_EQ("", ran.out) << command;
    EXPECT_TRUE(fs::is_empty(folder_)) << command;
  }
}

// The worked example of import --help, run as it stands there: its file,
// its command (through the shell) and what it says it says.
TEST_F(CommandsEndToEnd, TheWorkedExampleOfImportsHelpIsTrue) {
  const Ran help = Run(folder_, "import --help");
  ASSERT_EQ(0, help.status);
  // The lines after the one that starts with `from` up to the one that
  // starts with `to`, the two blanks of their indent taken off.
  auto block = [&](const std::string& from, const std::string& to) {
    const size_t start = help.out.find("\n" + from);
    const size_t end = help.out.find("\n" + to, start + 1);
    EXPECT_NE(std::string::npos, start) << from;
    EXPECT_NE(std::string::npos, end) << to;
    std::string lines;
    size_t at = help.out.find('\n', start + 1) + 1;
    while (at < end + 1) {
      const size_t line_end = help.out.find('\n', at);
      lines += help.out.substr(at + 2, line_end - at - 2) + "\n";
      at = line_end + 1;
    }
    return lines;
  };
  const std::string file = block("Example: games.csv", "is brought in by");
  std::string command = block("is brought in by", "which says");
  command.pop_back();  // its last line end: the redirections go on its line
  const std::string says = block("which says", "and stores");
  TempFolder::Write(folder_ / "games.csv", file);
  ASSERT_EQ(0u, command.find("korvant import ")) << command;
  const Ran ran = Run(folder_, command.substr(std::string("korvant ").size()));
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(says, ran.err + ran.out);
  EXPECT_EQ(kCsvHeader + "Zork I - The Great Underg,Adventure,,,11/02/88,19.99,,,,,,,,,,,\"Boxed, complete\"\r\n",
            Run(folder_, "export").out);
}

// The program itself: --version and --help on standard output with status
// 0; a word it does not know, one line on standard error with status 2.
// None of them touches the folder.
TEST_F(CommandsEndToEnd, VersionHelpAndUnknownWordsOfTheProgramItself) {
  const fs::path folder = folder_;
  Ran version = Run(folder, "--version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("korvant 1.0.0\n", version.out);
  EXPECT_EQ("", version.err);

  Ran help = Run(folder, "--help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("korvant: a catalogue of a personal software collection\n")) << help.out;
  EXPECT_NE(std::string::npos, help.out.find("KORVANT_PRINTER")) << help.out;
  EXPECT_EQ("", help.err);

  const struct {
    const char* args;
    const char* word;
  } unknown[] = {{"--frobnicate", "--frobnicate"}, {"frobnicate", "frobnicate"}, {"init --frobnicate", "--frobnicate"}};
  for (const auto& c : unknown) {
    Ran ran = Run(folder, c.args);
    EXPECT_EQ(2, ran.status) << c.args;
    EXPECT_EQ("", ran.out) << c.args;
    EXPECT_EQ(std::string("korvant: The following argument was not expected: ") + c.word +
                  " (korvant --help lists the commands)\n",
              ran.err)
        << c.args;
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

// While the program holds the folder, the commands that write the catalogue
// are turned away and change no file; the readers run beside it and see the
// last save.
TEST_F(CommandsEndToEnd, RefusedWhileTheProgramHoldsTheFolder) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempFolder::Write(scratch_->path() / "one.csv", "Program\nOne\n");
  const std::string csv = ShellQuote((scratch_->path() / "one.csv").string());
  ASSERT_EQ(0, Run(folder_, "import " + csv).status);
  CopyStartUpText();

  TmuxSession t;
  ASSERT_TRUE(Start(t));
  ToMainMenu(t);
  AddRecord(t, "Two", "Game", "", 2);
  const std::string before = CatalogueFiles(folder_);

  const std::string in_use =
      "korvant: KORVANT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has "
      "ended\n";
  const struct {
    std::string args;
    int status;  // 2: refused; else runs and sees the last save
    std::string out;
  } rows[] = {
      {"export", 0, kCsvHeader + "One,,,,,,,,,,,,,,,,\r\nTwo,Game,,,,,,,,,,,,,,,\r\n"},
      {"import --dry-run " + csv, 0,
       (scratch_->path() / "one.csv").string() + ": 1 record checked; none added (--dry-run)\n"},
      {"import " + csv, 2, ""},
      {"rebuild", 2, ""},
      {"rebuild --compact", 2, ""},
      {"check", 0, ""},
  };
  for (const auto& row : rows) {
    const Ran ran = Run(folder_, row.args);
    EXPECT_EQ(row.status, ran.status) << row.args;
    EXPECT_EQ(row.status == 2 ? in_use : "", ran.err) << row.args;
    EXPECT_EQ(row.out, ran.out) << row.args;
  }
  EXPECT_EQ(before, CatalogueFiles(folder_));
  EXPECT_FALSE(fs::exists(folder_ / "KORVANT.ISI.BAK"));

  Answer(t, "e");
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  EXPECT_EQ(0, Run(folder_, "check").status);
  const Ran after = Run(folder_, "export");
  EXPECT_EQ(0, after.status) << after.err;
  EXPECT_EQ(kCsvHeader + "One,,,,,,,,,,,,,,,,\r\nTwo,Game,,,,,,,,,,,,,,,\r\n", after.out);
}

}  // namespace
}  // namespace korvant::testing
