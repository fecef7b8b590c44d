#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_test_support.h"
#include "platform/files_memory.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant::testing {
namespace {

// On a folder of its own, empty; each --folder entered goes into `folders`,
// when it is given.
Ran RunInEmptyFolder(std::vector<const char*> args, std::vector<std::string>* folders = nullptr) {
  MemoryFiles files;
  return RunKorvant(files, std::move(args), "", "", folders);
}

TEST(CommandLine, VersionAndHelpGoToStandardOutput) {
  Ran version = RunInEmptyFolder({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("korvant 1.0.0\n", version.out);
  EXPECT_EQ("", version.err);

  Ran help = RunInEmptyFolder({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_NE(std::string::npos, help.out.find("Usage: korvant"));
  EXPECT_NE(std::string::npos, help.out.find("KORVANT_PRINTER"));
  for (const char* form : {"'|command args'", "'pdf|command args'", "a name ending in .pdf"}) {
    EXPECT_NE(std::string::npos, help.out.find(form)) << form << ":\n" << help.out;
  }
  for (const char* command : {"init", "export", "import", "check", "rebuild", "pdf"}) {
    EXPECT_NE(std::string::npos, help.out.find("\n  " + std::string(command) + " ")) << command << ":\n" << help.out;
  }
  EXPECT_EQ("", help.err);
}

TEST(CommandLine, UnknownCommandsAndOptionsAreOneLineAndStatusTwo) {
  for (const char* word : {"frobnicate", "--frobnicate", "-x"}) {
    std::vector<std::string> folders;
    Ran ran = RunInEmptyFolder({word}, &folders);
    EXPECT_EQ(2, ran.status) << word;
    EXPECT_EQ("", ran.out) << word;
    ASSERT_FALSE(ran.err.empty()) << word;
    EXPECT_EQ(0, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_NE(std::string::npos, ran.err.find(word)) << ran.err;
    EXPECT_TRUE(folders.empty());
  }
}

// A result that could not be written out is no success: a full disk under
// `korvant export > file` must not leave a cut file and status 0.
TEST(CommandLine, AFailedWriteToStandardOutputFailsTheCommand) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", testing::RecordBytes("Alpha"));
  files.SetBytes("KORVANT.ISI", testing::NodeBytes(0, 0, "Alpha"));
  files.SetBytes("KORVANT.MAP", testing::MapBytes(1, 1, 1));
  for (const bool full : {false, true}) {
    MemoryStreams streams;
    if (full) streams.FailOut("No space left on device");
    CommandEnv env{files, streams, ""};
    const char* argv[] = {"korvant", "export"};
    const int status = RunCommandLine(2, argv, env, [](const std::string&) { return Status(); });
    if (!full) {
      EXPECT_EQ(0, status) << streams.err();
      EXPECT_NE(std::string::npos, streams.out().find("Alpha"));
      continue;
    }
    EXPECT_EQ(2, status);
    EXPECT_EQ("korvant: standard output: No space left on device\n", streams.err());
  }
}

}  // namespace
}  // namespace korvant::testing
