// check and rebuild on the command line: their help, their options reaching
// the commands, and their usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_test_support.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant::testing {
namespace {

TEST(CheckRebuildCommandLine, HelpDescribesBoth) {
  MemoryFiles files;
  const Ran all = RunKorvant(files, {"--help"});
  EXPECT_NE(std::string::npos, all.out.find("report every disagreement among the three catalogue files")) << all.out;
  EXPECT_NE(std::string::npos, all.out.find("make a new index and map file from the data file alone")) << all.out;
  const Ran check = RunKorvant(files, {"check", "--help"});
  EXPECT_EQ(0, check.status);
  EXPECT_NE(std::string::npos, check.out.find("Usage: korvant check")) << check.out;
  EXPECT_NE(std::string::npos,
            check.out.find("Exit status 0 when they agree, 1 when they do not, 2 when they cannot be read\n"
                           "or the catalogue is in use.\n"))
      << check.out;
  const Ran rebuild = RunKorvant(files, {"rebuild", "--help"});
  EXPECT_EQ(0, rebuild.status);
  EXPECT_NE(std::string::npos, rebuild.out.find("--compact")) << rebuild.out;
  EXPECT_NE(std::string::npos, rebuild.out.find("--folder DIR")) << rebuild.out;
  // Help is answered where RunCommandLine catches the parser's exception, before a command could
  // run, so three requests leave no write behind.
  EXPECT_EQ(0, files.WriteCount());
}

TEST(CheckRebuildCommandLine, OptionsReachTheCommands) {
  MemoryFiles files;
  // Three records, the middle one deleted, with no index or map yet. The same files go through all
  // three runs below, so their order matters: rebuild, compact, then check.
  files.SetBytes("KORVANT.DAT", RecordBytes("ONE") + DeletedRecordBytes() + RecordBytes("TWO"));
  std::vector<std::string> folders;
  Ran ran = RunKorvant(files, {"rebuild", "--folder", "cat"}, "", "", &folders);
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(std::vector<std::string>{"cat"}, folders);
  // A record is 206 bytes, so a plain rebuild leaves 618: the deleted record keeps its place and
  // TWO stays record 3.
  EXPECT_EQ(static_cast<size_t>(3 * 206), files.Bytes("KORVANT.DAT").size());
  ran = RunKorvant(files, {"rebuild", "--compact"});
  EXPECT_EQ(0, ran.status) << ran.err;
  // --compact drops the deleted record, so TWO moves up from record 3 to record 2.
  EXPECT_EQ(RecordBytes("ONE") + RecordBytes("TWO"), files.Bytes("KORVANT.DAT"));
  // check ends with 1 on a disagreement, so 0 means the index and map were made anew to fit the
  // compacted data.
  ran = RunKorvant(files, {"check"});
  EXPECT_EQ(0, ran.status) << ran.out;
}

TEST(CheckRebuildCommandLine, UsageErrorsAreOneLineAndStatusTwo) {
  // A surplus word, an unknown option, and --folder without its value.
  for (std::vector<const char*> args :
       {std::vector<const char*>{"check", "extra"}, std::vector<const char*>{"rebuild", "--compress"},
        std::vector<const char*>{"rebuild", "--folder"}}) {
    MemoryFiles files;
    // With a record to work on, a rebuild that started after all would write; the count of zero
    // below shows that none did.
    files.SetBytes("KORVANT.DAT", RecordBytes("ONE"));
    const Ran ran = RunKorvant(files, args);
    EXPECT_EQ(2, ran.status) << args[1];
    EXPECT_EQ(0u, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << ran.err;
    EXPECT_EQ(0, files.WriteCount());
  }
}

}  // namespace
}  // namespace korvant::testing
