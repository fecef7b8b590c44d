// korvant check and korvant rebuild as the real binary runs them: exit
// statuses, what they print and the files they leave. Their refusal while
// the catalogue runs on the folder is in the table of commands_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

// `auto` deduces a function pointer here, which works only while the `TempFolder` function has a
// single overload.
const auto ReadFile = TempFolder::Read;
const auto WriteFile = TempFolder::Write;

class RebuildCheckTest : public EndToEnd {
 protected:
  // `korvant ARGS --folder FOLDER`, started elsewhere.
  Ran Korvant(const std::string& args) {
    // The folder is quoted because the command line goes through a shell; `args` is passed as it
    // stands, so a caller quotes its own words. Starting in the scratch folder means that only
    // `--folder` can lead the program to the catalogue.
    return Run(scratch_->path(), args + " --folder " + ShellQuote(folder_.string()));
  }
};

TEST_F(RebuildCheckTest, CheckFindsTheDamageRebuildMendsItAndCheckThenPasses) {
  // Node 2's left link points at node 7 of 3.
  const std::string isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(7, 0, "ALPHA") + NodeBytes(0, 0, "ZULU");
  // Node n describes record n. The deleted record takes place 3, so ZULU is record 4 while its
  // node is still number 3: that one shift gives both the second and the third finding below.
  WriteFile(folder_ / "KORVANT.DAT",
            RecordBytes("MIDDLE") + RecordBytes("ALPHA") + DeletedRecordBytes() + RecordBytes("ZULU"));
  WriteFile(folder_ / "KORVANT.ISI", isi);
  WriteFile(folder_ / "KORVANT.MAP", MapBytes(1, 3, 3));

  Ran ran = Korvant("check");
  EXPECT_EQ(1, ran.status);
  EXPECT_EQ(
      "KORVANT.ISI: node 2: its left link to node 7 is outside 1..3\n"
      "KORVANT.ISI: node 3: active, but record 3 is deleted\n"
      "KORVANT.DAT: record 4: live, but no active index node describes it\n",
      ran.out);
  EXPECT_EQ("", ran.err);
  // A check that finds damage still leaves the index byte for byte as it was.
  EXPECT_EQ(isi, ReadFile(folder_ / "KORVANT.ISI"));

  ran = Korvant("rebuild");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(
      "Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 3 live records, 1 deleted.\n"
      "The old files are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n",
      ran.out);
  // The backup holds the damaged index, not the mended one.
  EXPECT_EQ(isi, ReadFile(folder_ / "KORVANT.ISI.BAK"));
  ran = Korvant("check");
  EXPECT_EQ(0, ran.status) << ran.out;
  EXPECT_EQ("", ran.out);

  ran = Korvant("rebuild --compact");
  EXPECT_EQ(0, ran.status) << ran.err;
  // Compacting drops the deleted record: four records of 206 bytes (824) become three (618), and
  // the backup keeps all 824.
  EXPECT_EQ(static_cast<uintmax_t>(3 * 206), fs::file_size(folder_ / "KORVANT.DAT"));
  EXPECT_EQ(static_cast<uintmax_t>(4 * 206), fs::file_size(folder_ / "KORVANT.DAT.BAK"));
  EXPECT_EQ(0, Korvant("check").status);
  // The intent file and the new files exist only while a rebuild is under way; one left here would
  // look like a stopped rebuild to the next open.
  for (const char* left : {"KORVANT.INT", "KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
    EXPECT_FALSE(fs::exists(folder_ / left)) << left;
}

TEST_F(RebuildCheckTest, UsageErrorsAndAFolderWithoutACatalogueAreStatusTwo) {
  Ran ran = Korvant("rebuild --compress");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: The following argument was not expected: --compress (korvant --help lists the commands)\n",
            ran.err);
  // Status 2 means the check could not run, as against 1 for damage found.
  ran = Korvant("check");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", ran.err);
  ran = Korvant("rebuild");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder (nothing to rebuild from)\n", ran.err);
  // This holds only because the test puts nothing in the folder: the refused commands must not
  // create even an empty file.
  EXPECT_TRUE(fs::is_empty(folder_));
  ran = Korvant("rebuild --help");
  EXPECT_EQ(0, ran.status);
  EXPECT_NE(std::string::npos, ran.out.find("--compact")) << ran.out;
}

}  // namespace
}  // namespace korvant::testing
