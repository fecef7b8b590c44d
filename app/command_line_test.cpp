#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_test_support.h"

namespace korvant::testing {
namespace {

// On a folder of its own, empty.
CommandLineRun RunInEmptyFolder(std::vector<const char*> args) {
  MemoryFiles files;
  return RunKorvant(files, std::move(args));
}

TEST(CommandLine, VersionAndHelpGoToStandardOutput) {
  CommandLineRun version = RunInEmptyFolder({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("korvant 1.0.0\n", version.out);
  EXPECT_EQ("", version.err);

  CommandLineRun help = RunInEmptyFolder({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("Usage: korvant"));
  EXPECT_NE(std::string::npos, help.out.find("KORVANT_PRINTER"));
  EXPECT_EQ("", help.err);
}

TEST(CommandLine, UnknownCommandsAndOptionsAreOneLineAndStatusTwo) {
  for (const char* word : {"frobnicate", "--frobnicate", "-x"}) {
    CommandLineRun ran = RunInEmptyFolder({word});
    EXPECT_EQ(2, ran.status) << word;
    EXPECT_EQ("", ran.out) << word;
    ASSERT_FALSE(ran.err.empty()) << word;
    EXPECT_EQ(0, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_NE(std::string::npos, ran.err.find(word)) << ran.err;
    EXPECT_TRUE(ran.folders.empty());
  }
}

}  // namespace
}  // namespace korvant::testing
