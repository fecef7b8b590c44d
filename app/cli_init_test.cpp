// korvant init on the command line: its folder argument and its usage errors.
#include <gtest/gtest.h>

#include "app/command_line_test_support.h"

namespace korvant::testing {
namespace {

// init names its folder itself: it never enters one.
Ran RunInit(MemoryFiles& files, std::vector<const char*> args) {
  std::vector<std::string> folders;
  // The program's path matters: init looks for the installed USR.SCR relative to it, which is why
  // these tests put the text under /opt/k/bin/../share/korvant.
  Ran ran = RunKorvant(files, std::move(args), "", "/opt/k/bin/korvant", &folders);
  EXPECT_TRUE(folders.empty());
  return ran;
}

TEST(InitCommandLine, TakesAnOptionalFolder) {
  MemoryFiles files;
  files.SetBytes("/opt/k/bin/../share/korvant/USR.SCR", "text");
  Ran ran = RunInit(files, {"init", "new"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("created new\ncopied USR.SCR\n", ran.out);
  // Without DIR the copy lands in the current folder, which exists already, so no "created" line
  // is expected.
  ran = RunInit(files, {"init"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("copied USR.SCR\n", ran.out);
  EXPECT_EQ("text", files.Bytes("USR.SCR"));
}

// The cases are a second folder, an unknown option, and --folder, which init does not have.
TEST(InitCommandLine, UsageErrorsAreStatusTwoAndTouchNothing) {
  for (std::vector<const char*> args :
       {std::vector<const char*>{"init", "one", "two"}, std::vector<const char*>{"init", "--bogus"},
        std::vector<const char*>{"init", "--folder", "x"}}) {
    MemoryFiles files;
    // With the installed text in place, a missing USR.SCR afterwards means that init never ran,
    // not that it had nothing to copy.
    files.SetBytes("/opt/k/bin/../share/korvant/USR.SCR", "text");
    Ran ran = RunInit(files, args);
    EXPECT_EQ(2, ran.status) << args[1];
    EXPECT_EQ("", ran.out) << args[1];
    EXPECT_EQ(0u, ran.err.rfind("korvant: ", 0)) << ran.err;
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_FALSE(files.Has("USR.SCR"));
    EXPECT_FALSE(files.HasFolder("one"));
  }
  MemoryFiles none;
  Ran help = RunInit(none, {"--help"});
  EXPECT_NE(std::string::npos, help.out.find("init")) << help.out;
}

TEST(InitCommandLine, HelpSaysWhatItDoesAndItsStatuses) {
  MemoryFiles files;
  Ran ran = RunKorvant(files, {"init", "--help"});
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.err);
  EXPECT_NE(std::string::npos, ran.out.find("Usage: korvant init [OPTIONS] [DIR]")) << ran.out;
  const std::string footer =
      "Creates DIR when it is missing and copies the installed start-up text USR.SCR\n"
      "into it when it has none; never overwrites or deletes anything. Says what it\n"
      "did, one line each: created DIR, copied USR.SCR, kept USR.SCR. Exit status\n"
      "0 done, 1 DIR is not a folder or cannot be written, 2 a usage error.\n";
  EXPECT_NE(std::string::npos, ran.out.find(footer)) << ran.out;
  // A CLI11 subcommand inherits the footer its parent has when it is added, and the program's
  // footer, which names KORVANT_PRINTER, is set first. init must therefore have replaced it with
  // its own.
  EXPECT_EQ(std::string::npos, ran.out.find("KORVANT_PRINTER")) << "the whole program's footer: " << ran.out;
}

}  // namespace
}  // namespace korvant::testing
