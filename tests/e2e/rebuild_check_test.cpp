// korvant check and korvant rebuild as the real binary runs them: exit
// statuses, what they print, the files they leave, and the refusal while
// the catalogue runs on the folder (under tmux).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "tests/support/catalogue_bytes.h"
#include "tests/support/korvant_binary.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

const auto ReadFile = TempFolder::Read;
const auto WriteFile = TempFolder::Write;
using Ran = BinaryRun;

class RebuildCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    korvant_ = BuiltKorvant();
    ASSERT_FALSE(korvant_.empty()) << "KORVANT_BUILD_DIR is not set";
    ASSERT_TRUE(fs::exists(korvant_)) << "korvant is not built";
    temp_.emplace(TempFolder::Enter::kNo);
    folder_ = temp_->path() / "cat";
    fs::create_directory(folder_);
  }
  // `korvant ARGS --folder FOLDER`, its outputs caught in files beside it.
  Ran Korvant(const std::string& args) {
    return RunBinary(korvant_, temp_->path(), args + " --folder " + ShellQuote(folder_.string()), temp_->path());
  }

  std::optional<TempFolder> temp_;
  fs::path korvant_, folder_;
};

TEST_F(RebuildCheckTest, CheckFindsTheDamageRebuildMendsItAndCheckThenPasses) {
  // Node 2's left link points at node 7 of 3.
  const std::string isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(7, 0, "ALPHA") + NodeBytes(0, 0, "ZULU");
  WriteFile(folder_ / "KORVANT.DAT", RecordBytes("MIDDLE") + RecordBytes("ALPHA") + DeletedRecordBytes() +
                                         RecordBytes("ZULU"));
  WriteFile(folder_ / "KORVANT.ISI", isi);
  WriteFile(folder_ / "KORVANT.MAP", MapBytes(1, 3, 3));

  Ran ran = Korvant("check");
  EXPECT_EQ(1, ran.status);
  EXPECT_EQ("KORVANT.ISI: node 2: its left link to node 7 is outside 1..3\n"
            "KORVANT.ISI: node 3: active, but record 3 is deleted\n"
            "KORVANT.DAT: record 4: live, but no active index node describes it\n",
            ran.out);
  EXPECT_EQ("", ran.err);
  EXPECT_EQ(isi, ReadFile(folder_ / "KORVANT.ISI"));

  ran = Korvant("rebuild");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 3 live records, 1 deleted.\n"
            "The old files are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n",
            ran.out);
  EXPECT_EQ(isi, ReadFile(folder_ / "KORVANT.ISI.BAK"));
  ran = Korvant("check");
  EXPECT_EQ(0, ran.status) << ran.out;
  EXPECT_EQ("", ran.out);

  ran = Korvant("rebuild --compact");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(static_cast<uintmax_t>(3 * 206), fs::file_size(folder_ / "KORVANT.DAT"));
  EXPECT_EQ(static_cast<uintmax_t>(4 * 206), fs::file_size(folder_ / "KORVANT.DAT.BAK"));
  EXPECT_EQ(0, Korvant("check").status);
  for (const char* left : {"KORVANT.INT", "KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
    EXPECT_FALSE(fs::exists(folder_ / left)) << left;
}

TEST_F(RebuildCheckTest, UsageErrorsAndAFolderWithoutACatalogueAreStatusTwo) {
  Ran ran = Korvant("rebuild --compress");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: The following argument was not expected: --compress (korvant --help lists the commands)\n",
            ran.err);
  ran = Korvant("check");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", ran.err);
  ran = Korvant("rebuild");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder (nothing to rebuild from)\n", ran.err);
  EXPECT_TRUE(fs::is_empty(folder_));
  ran = Korvant("rebuild --help");
  EXPECT_EQ(0, ran.status);
  EXPECT_NE(std::string::npos, ran.out.find("--compact")) << ran.out;
}

TEST_F(RebuildCheckTest, BothAreRefusedWhileTheCatalogueRunsOnTheFolder) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  WriteFile(folder_ / "KORVANT.DAT", RecordBytes("ONE"));
  WriteFile(folder_ / "KORVANT.ISI", NodeBytes(0, 0, "ONE"));
  WriteFile(folder_ / "KORVANT.MAP", MapBytes(1, 1, 1));
  const std::string isi = ReadFile(folder_ / "KORVANT.ISI");
  fs::copy_file(fs::path(KORVANT_TEST_SOURCE_DIR) / "data" / "USR.SCR", folder_ / "USR.SCR");
  TmuxSession t;
  ASSERT_TRUE(t.Start(ShellQuote(korvant_.string()), folder_.string(), {{"LANG", "C.UTF-8"}}));
  ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Strike any key to continue")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  for (const char* command : {"rebuild", "rebuild --compact", "check"}) {
    const Ran ran = Korvant(command);
    EXPECT_EQ(2, ran.status) << command;
    EXPECT_EQ("korvant: KORVANT.DAT: the catalogue is in use (korvant is running on this folder); "
              "try again when it has ended\n", ran.err) << command;
    EXPECT_EQ("", ran.out) << command;
  }
  EXPECT_EQ(isi, ReadFile(folder_ / "KORVANT.ISI"));
  EXPECT_FALSE(fs::exists(folder_ / "KORVANT.ISI.BAK"));
  t.Type("e");
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  EXPECT_EQ(0, Korvant("check").status);
}

}  // namespace
}  // namespace korvant::testing
