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

// A catalogue of one record, "Alpha", whose export shows which command ran.
MemoryFiles OneRecord() {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", testing::RecordBytes("Alpha"));
  files.SetBytes("KORVANT.ISI", testing::NodeBytes(0, 0, "Alpha"));
  files.SetBytes("KORVANT.MAP", testing::MapBytes(1, 1, 1));
  return files;
}

// --folder DIR is taken on either side of the command word, joined to its
// value or not, and the folder is entered once before the command runs.
TEST(CommandLine, TheFolderIsTakenBeforeOrAfterTheCommandWord) {
  const std::vector<std::vector<const char*>> cases = {
      {"export", "--folder", "DIR"},
      {"--folder", "DIR", "export"},
      {"--folder=DIR", "export"},
      {"--folder", "DIR", "export", "--format", "csv"},
      {"export", "--format", "csv", "--folder=DIR"},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const char* arg : args) line += std::string(" ") + arg;
    MemoryFiles files = OneRecord();
    std::vector<std::string> folders;
    const Ran ran = RunKorvant(files, args, "", "", &folders);
    EXPECT_EQ(0, ran.status) << line << ": " << ran.err;
    EXPECT_EQ("", ran.err) << line;
    EXPECT_EQ(0u, ran.out.rfind("Program,Type,", 0)) << line << ": " << ran.out;
    EXPECT_NE(std::string::npos, ran.out.find("\r\nAlpha,")) << line << ": " << ran.out;
    EXPECT_EQ(std::vector<std::string>{"DIR"}, folders) << line;
  }
}

// `korvant --folder DIR` alone is the catalogue, run in DIR.
TEST(CommandLine, TheFolderAloneRunsTheCatalogueThere) {
  for (const auto& args : {std::vector<const char*>{"--folder", "DIR"}, std::vector<const char*>{"--folder=DIR"}}) {
    MemoryFiles files;
    std::vector<std::string> folders;
    const Ran ran = RunKorvant(files, args, "", "", &folders);
    EXPECT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("the catalogue ran\n", ran.out);
    EXPECT_EQ("", ran.err);
    EXPECT_EQ(std::vector<std::string>{"DIR"}, folders);
  }
}

TEST(CommandLine, AFolderThatCannotBeEnteredRunsNothing) {
  for (const auto& args :
       {std::vector<const char*>{"--folder", "DIR"}, std::vector<const char*>{"--folder", "DIR", "export"}}) {
    MemoryFiles files = OneRecord();
    MemoryStreams streams;
    CommandEnv env{files, streams, ""};
    std::vector<const char*> argv{"korvant"};
    argv.insert(argv.end(), args.begin(), args.end());
    bool ran_catalogue = false;
    const int status = RunCommandLine(
        static_cast<int>(argv.size()), argv.data(), env,
        [](const std::string& folder) { return Status::Missing(folder); },
        [&] {
          ran_catalogue = true;
          return 0;
        });
    EXPECT_EQ(2, status);
    EXPECT_EQ("korvant: DIR: No such file or directory\n", streams.err());
    EXPECT_EQ("", streams.out());
    EXPECT_FALSE(ran_catalogue);
  }
}

// One folder only, and only for the commands that work on a catalogue: init
// names its folder itself, pdf works on the files it is given.
TEST(CommandLine, AFolderGivenTwiceOrToACommandWithoutOneIsAUsageError) {
  const std::vector<std::pair<std::vector<const char*>, std::string>> cases = {
      {{"--folder", "A", "export", "--folder", "B"},
       "korvant: --folder: given twice, before and after the command word (korvant --help lists the commands)\n"},
      {{"--folder", "A", "pdf", "IN", "OUT"}, "korvant: pdf takes no --folder (korvant pdf --help describes it)\n"},
      {{"--folder", "A", "init"}, "korvant: init takes no --folder (korvant init --help describes it)\n"},
  };
  for (const auto& [args, err] : cases) {
    MemoryFiles files = OneRecord();
    std::vector<std::string> folders;
    const Ran ran = RunKorvant(files, args, "", "", &folders);
    EXPECT_EQ(2, ran.status) << args[2];
    EXPECT_EQ(err, ran.err);
    EXPECT_EQ("", ran.out);
    EXPECT_TRUE(folders.empty()) << args[2];
    EXPECT_EQ(0, files.WriteCount());
  }
}

// A result that could not be written out is no success: a full disk under
// `korvant export > file` must not leave a cut file and status 0.
TEST(CommandLine, AFailedWriteToStandardOutputFailsTheCommand) {
  MemoryFiles files = OneRecord();
  for (const bool full : {false, true}) {
    MemoryStreams streams;
    if (full) streams.FailOut("No space left on device");
    CommandEnv env{files, streams, ""};
    const char* argv[] = {"korvant", "export"};
    const int status = RunCommandLine(
        2, argv, env, [](const std::string&) { return Status(); }, [] { return 0; });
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
