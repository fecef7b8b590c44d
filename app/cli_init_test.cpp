// korvant init on the command line: its folder argument and its usage errors.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "platform/files_memory.h"

namespace korvant {
namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran RunKorvant(MemoryFiles& files, std::vector<const char*> args) {
  args.insert(args.begin(), "korvant");
  MemoryStreams streams;
  CommandEnv env{files, streams, "/opt/k/bin/korvant"};
  Ran ran;
  ran.status = RunCommandLine(static_cast<int>(args.size()), args.data(), env, [](const std::string&) {
    ADD_FAILURE() << "init names its folder itself";
    return std::string();
  });
  ran.out = streams.out();
  ran.err = streams.err();
  return ran;
}

TEST(InitCommandLine, TakesAnOptionalFolder) {
  MemoryFiles files;
  files.SetBytes("/opt/k/bin/../share/korvant/USR.SCR", "text");
  Ran ran = RunKorvant(files, {"init", "new"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("created new\ncopied USR.SCR\n", ran.out);
  ran = RunKorvant(files, {"init"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("copied USR.SCR\n", ran.out);
  EXPECT_EQ("text", files.Bytes("USR.SCR"));
}

TEST(InitCommandLine, UsageErrorsAreStatusTwoAndTouchNothing) {
  for (std::vector<const char*> args : {std::vector<const char*>{"init", "one", "two"},
                                        std::vector<const char*>{"init", "--bogus"},
                                        std::vector<const char*>{"init", "--folder", "x"}}) {
    MemoryFiles files;
    files.SetBytes("/opt/k/bin/../share/korvant/USR.SCR", "text");
    Ran ran = RunKorvant(files, args);
    EXPECT_EQ(2, ran.status) << args[1];
    EXPECT_EQ("", ran.out) << args[1];
    EXPECT_EQ(0u, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_FALSE(files.Has("USR.SCR"));
    EXPECT_FALSE(files.HasFolder("one"));
  }
  Ran help = RunKorvant(*std::make_unique<MemoryFiles>(), {"--help"});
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
  EXPECT_EQ(std::string::npos, ran.out.find("KORVANT_PRINTER")) << "the whole program's footer: " << ran.out;
}

}  // namespace
}  // namespace korvant
