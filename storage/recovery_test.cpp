// What the open does when the three files disagree: nothing saved is lost,
// nothing is overwritten or extended without a word in the warning.
#include <gtest/gtest.h>

#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using namespace korvant::testing;

class RecoveryTest : public CatalogueFixture {
 protected:
  void Files(const std::string& index, const std::string& map, const std::string& data) {
    Clear();
    if (!index.empty()) files_.SetBytes(kIndexFileName, index);
    if (!map.empty()) files_.SetBytes(kMapFileName, map);
    if (!data.empty()) files_.SetBytes(kDataFileName, data);
  }
  bool Says(const std::string& words) const { return opened_.warning.find(words) != std::string::npos; }
};

TEST_F(RecoveryTest, LostMapFileIsRebuiltFromTheDataFile) {
  // Records A and C live, record 2 deleted; the map file is gone and the
  // index holds stale nodes.
  Files(NodeBytes(9, 9, "OLD") + NodeBytes(9, 9, "OLD") + NodeBytes(9, 9, "OLD"), "",
        RecordBytes("A") + DeletedRecordBytes() + RecordBytes("C"));
  Reopen();
  EXPECT_TRUE(Says("KORVANT.MAP is missing")) << opened_.warning;
  EXPECT_TRUE(Says("The index was rebuilt from the 2 records of KORVANT.DAT")) << opened_.warning;
  EXPECT_EQ(NodeBytes(0, 3, "A") + NodeBytes(0, 0, "", 'D') + NodeBytes(0, 0, "C"), Isi());
  EXPECT_EQ(MapBytes(1, 3, 2), Map());
  EXPECT_EQ(RecordBytes("A") + DeletedRecordBytes() + RecordBytes("C"), Dat());  // data untouched
  EXPECT_EQ(4, Add("B"));
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(RecoveryTest, LostIndexFileIsRebuiltSoNoAddOverwritesARecord) {
  // Without this the empty index would start again at node 1 and the next
  // add would overwrite record 1.
  Files("", MapBytes(1, 2, 2), DeletedRecordBytes() + RecordBytes("B", "keep"));
  Reopen();
  EXPECT_TRUE(Says("The index was rebuilt from the 1 record of KORVANT.DAT")) << opened_.warning;
  EXPECT_EQ(NodeBytes(0, 0, "", 'D') + NodeBytes(0, 0, "B"), Isi());
  EXPECT_EQ(MapBytes(2, 2, 1), Map());
  EXPECT_EQ(3, Add("C"));
  EXPECT_EQ(RecordBytes("B", "keep"), Dat().substr(206, 206));
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(RecoveryTest, ShortDataFileReadsAsDeletedAndIsSaidSo) {
  Files(NodeBytes(0, 2, "A") + NodeBytes(0, 0, "B"), MapBytes(1, 2, 2), RecordBytes("A"));
  Reopen();
  EXPECT_TRUE(Says("KORVANT.DAT holds 1 of 2 records")) << opened_.warning;
  EXPECT_EQ(2, cat_->LiveCount());
  EXPECT_EQ(3, Add("C"));  // numbers come from the index
  EXPECT_EQ(RecordBytes("A") + DeletedRecordBytes() + RecordBytes("C"), Dat());
}

TEST_F(RecoveryTest, PartNodeAndPartRecordAreIgnoredAndSaidSo) {
  Files(NodeBytes(0, 0, "A") + "xxxxxxxxxx", MapBytes(1, 1, 1), RecordBytes("A") + "yyyy");
  Reopen();
  EXPECT_TRUE(Says("KORVANT.ISI ends in a part node of 10 bytes")) << opened_.warning;
  EXPECT_TRUE(Says("KORVANT.DAT ends in a part record of 4 bytes")) << opened_.warning;
  EXPECT_EQ(1, cat_->Tree().NodeCount());
  EXPECT_EQ(2, Add("B"));
  EXPECT_EQ(NodeBytes(0, 2, "A") + NodeBytes(0, 0, "B"), Isi());
  EXPECT_EQ(RecordBytes("A") + RecordBytes("B"), Dat());
}

TEST_F(RecoveryTest, ShortMapRecordKeepsWhatItHolds) {
  Files(NodeBytes(0, 0, "A"), MapBytes(1, 1, 1).substr(0, 6) + "RRRR", RecordBytes("A"));
  Reopen();
  EXPECT_TRUE(Says("KORVANT.MAP is shorter than one record")) << opened_.warning;
  EXPECT_EQ(2, Add("B"));
  EXPECT_EQ(MapBytes(1, 2, 2, "RRRR" + std::string(46, '\0')), Map());
}

TEST_F(RecoveryTest, MapCountingMoreNodesThanTheIndexHoldsIsCappedAndRecordsReindexed) {
  // The map says 3, the index holds 2, the data file has a live record 3.
  Files(NodeBytes(0, 2, "A") + NodeBytes(0, 0, "B"), MapBytes(1, 3, 3),
        RecordBytes("A") + RecordBytes("B") + RecordBytes("C"));
  Reopen();
  EXPECT_TRUE(Says("KORVANT.MAP counts 3 record numbers, KORVANT.ISI holds 2 nodes")) << opened_.warning;
  EXPECT_EQ(MapBytes(1, 3, 3), Map());
  EXPECT_EQ(NodeBytes(0, 2, "A") + NodeBytes(0, 3, "B") + NodeBytes(0, 0, "C"), Isi());
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(RecoveryTest, WrongLiveCountIsCountedAgain) {
  Files(NodeBytes(0, 2, "A") + NodeBytes(0, 0, "B", 'D'), MapBytes(1, 2, 2), RecordBytes("A") + DeletedRecordBytes());
  Reopen();
  EXPECT_TRUE(Says("The record count was 2 and is now 1")) << opened_.warning;
  EXPECT_EQ(MapBytes(1, 2, 1), Map());
}

TEST_F(RecoveryTest, RecordUnderARemovedNodeOfAnotherKeyIsMovedNotBlanked) {
  // Index and map from before the index last emptied, data file from after:
  // record 2 is a live record Y, but node 2 is the removed B.
  Files(NodeBytes(0, 3, "A") + NodeBytes(0, 0, "B", 'D') + NodeBytes(0, 0, "C"), MapBytes(1, 3, 2),
        RecordBytes("A") + RecordBytes("Y", "keep") + RecordBytes("C"));
  Reopen();
  EXPECT_TRUE(Says("1 record was kept under a removed index node: moved")) << opened_.warning;
  EXPECT_EQ(std::vector<int>{4}, Chain(*cat_, "Y"));
  EXPECT_EQ(RecordBytes("A") + DeletedRecordBytes() + RecordBytes("C") + RecordBytes("Y", "keep"), Dat());
  EXPECT_EQ(MapBytes(1, 4, 3), Map());
  EXPECT_TRUE(Sound(files_, *cat_));
}

// A removed node whose record still carries its key may be a delete stopped
// before the record was zeroed, or a damaged status byte: the open cannot
// tell, so the record is never zeroed and the node is active again. Still
// linked: made active in its place; unlinked: linked in as an insertion at
// its own number (equal keys right).
TEST_F(RecoveryTest, RemovedNodeWhoseRecordHoldsItsKeyIsActiveAgainAndNoDataIsLost) {
  const std::string alpha = RecordBytes("Alpha", "one"), beta = RecordBytes("Beta", "two");
  const struct {
    const char* label;
    std::string index;
    std::string map;
    std::string data;
    std::string index_after;
    std::string map_after;
    std::string warning;
  } cases[] = {
      {"status byte damaged, node still linked", NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta", 'D'),
       MapBytes(1, 2, 2), alpha + beta, NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta"), MapBytes(1, 2, 2),
       "Beta was marked deleted but its data was never removed:\nBeta is in the catalogue again"},
      {"delete stopped before the zeroing", NodeBytes(0, 0, "Alpha") + NodeBytes(0, 0, "Beta", 'D'), MapBytes(1, 2, 1),
       alpha + beta, NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta"), MapBytes(1, 2, 2),
       "Beta was marked deleted but its data was never removed:\nBeta is in the catalogue again"},
      {"unlinked, an equal key goes right of the one there",
       NodeBytes(0, 3, "Alpha") + NodeBytes(7, 7, "Beta", 'D') + NodeBytes(0, 0, "Beta"), MapBytes(1, 3, 2),
       alpha + beta + RecordBytes("Beta", "three"),
       NodeBytes(0, 3, "Alpha") + NodeBytes(0, 0, "Beta") + NodeBytes(0, 2, "Beta"), MapBytes(1, 3, 3),
       "Beta was marked deleted but its data was never removed:\nBeta is in the catalogue again"},
      {"unlinked, a smaller key goes left at its own number", NodeBytes(0, 0, "Beta") + NodeBytes(0, 0, "Alpha", 'D'),
       MapBytes(1, 2, 1), beta + alpha, NodeBytes(2, 0, "Beta") + NodeBytes(0, 0, "Alpha"), MapBytes(1, 2, 2),
       "Alpha was marked deleted but its data was never removed:\nAlpha is in the catalogue again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Files(c.index, c.map, c.data);
    Reopen();
    EXPECT_EQ(c.warning, opened_.warning);
    EXPECT_EQ(c.data, Dat()) << "nothing copied or zeroed";
    EXPECT_EQ(c.index_after, Isi());
    EXPECT_EQ(c.map_after, Map());
    EXPECT_TRUE(Sound(files_, *cat_));
    Reopen();
    EXPECT_EQ("", opened_.warning) << "the repair is whole";
  }
  // Two at once, each named.
  Files(NodeBytes(0, 0, "A") + NodeBytes(0, 0, "B", 'D') + NodeBytes(0, 0, "C", 'D'), MapBytes(1, 3, 1),
        RecordBytes("A") + RecordBytes("B") + RecordBytes("C"));
  Reopen();
  EXPECT_EQ(
      "B was marked deleted but its data was never removed:\nB is in the catalogue again\n"
      "C was marked deleted but its data was never removed:\nC is in the catalogue again",
      opened_.warning);
  EXPECT_EQ((std::vector<int>{3}), Chain(*cat_, "C"));
  EXPECT_EQ(RecordBytes("A") + RecordBytes("B") + RecordBytes("C"), Dat());
  EXPECT_TRUE(Sound(files_, *cat_));
  // More than three, counted: the warning screen has room for the others.
  std::string index = NodeBytes(0, 2, "A"), data = RecordBytes("A");
  for (const char* key : {"B", "C", "D", "E"}) {
    index += NodeBytes(0, key[0] == 'E' ? 0 : key[0] - 'A' + 2, key, 'D');
    data += RecordBytes(key);
  }
  Files(index, MapBytes(1, 5, 1), data);
  Reopen();
  EXPECT_EQ("4 records were marked deleted but their data was never removed:\nthey are in the catalogue again",
            opened_.warning);
  EXPECT_EQ(5, cat_->LiveCount());
  EXPECT_EQ(data, Dat());
}

// A key is named as the screen can show it: its trailing blanks dropped, a
// control character as "?" (the screen would act on a line feed).
TEST_F(RecoveryTest, AKeyComesBackNamedWithoutItsControlCharacters) {
  Files(NodeBytes(0, 2, "A") + NodeBytes(0, 0, "Bad\nKey\x0c", 'D'), MapBytes(1, 2, 1),
        RecordBytes("A") + RecordBytes("Bad\nKey\x0c"));
  Reopen();
  EXPECT_EQ(
      "Bad?Key? was marked deleted but its data was never removed:\n"
      "Bad?Key? is in the catalogue again",
      opened_.warning);
}

// Each repair line says what was found and what was done, and no line comes
// of a repair that did nothing.
TEST_F(RecoveryTest, RepairLinesSayOnlyWhatWasDone) {
  // A sound catalogue of five records without its map file: the index file
  // counts as empty, and the whole index is built again.
  std::string index, data;
  const char* keys[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) {
    index += NodeBytes(0, i < 4 ? i + 2 : 0, keys[i]);
    data += RecordBytes(keys[i]);
  }
  Files(index, "", data);
  Reopen();
  EXPECT_EQ(
      "KORVANT.MAP is missing or empty while KORVANT.ISI holds 5 nodes\n"
      "The index was rebuilt from the 5 records of KORVANT.DAT",
      opened_.warning);
  EXPECT_EQ(index, Isi());
  EXPECT_EQ(MapBytes(1, 5, 5), Map());
}

TEST_F(RecoveryTest, RecordsBeyondTheLastNumberAreSaidWithoutAnAddOfNone) {
  // 32,767 indexed records and one more: nothing can be added to the index.
  std::string index, data;
  index.reserve(32767 * 30);
  data.reserve(32768 * 206);
  for (int n = 1; n <= 32767; ++n) index += NodeBytes(0, n < 32767 ? n + 1 : 0, "K");
  for (int n = 1; n <= 32768; ++n) data += RecordBytes("K");
  Files(index, MapBytes(1, 32767, 32767), data);
  const int writes = files_.WriteCount();
  Reopen();
  EXPECT_EQ("KORVANT.DAT holds records beyond number 32,767: they are not in the index", opened_.warning);
  EXPECT_EQ(writes, files_.WriteCount()) << "nothing was written";
}

// A two-children deletion stopped half way (M removed, its left subtree D
// hung below N too) is finished; when M's record still holds its data, M
// comes back, and only that is said.
TEST_F(RecoveryTest, AHalfDeletionIsFinishedAndSaidOnlyWhenItsRecordIsGone) {
  const std::string index =
      NodeBytes(2, 0, "P") + NodeBytes(3, 4, "M", 'D') + NodeBytes(0, 0, "D") + NodeBytes(3, 0, "N");
  const struct {
    const char* label;
    std::string m_record;
    std::string warning;
    int live;
  } cases[] = {
      {"its record zeroed", DeletedRecordBytes(), "A deletion that had been stopped half way was finished", 3},
      {"its record kept", RecordBytes("M"),
       "M was marked deleted but its data was never removed:\nM is in the catalogue again", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Files(index, MapBytes(1, 4, 3), RecordBytes("P") + c.m_record + RecordBytes("D") + RecordBytes("N"));
    Reopen();
    EXPECT_EQ(c.warning, opened_.warning);
    EXPECT_EQ(c.live, cat_->LiveCount());
    EXPECT_TRUE(Sound(files_, *cat_));
  }
}

TEST_F(RecoveryTest, DamagedControlRecordBlocksEveryRepairWrite) {
  // P with M below it; M is removed with its left subtree D also hung below
  // T (a two-children deletion stopped half way), but the live count is
  // negative: the map is damaged and the half deletion is not finished.
  const std::string index =
      NodeBytes(2, 0, "P") + NodeBytes(3, 4, "M", 'D') + NodeBytes(0, 0, "D") + NodeBytes(3, 0, "T");
  Files(index, MapBytes(1, 4, -1), RecordBytes("P") + DeletedRecordBytes() + RecordBytes("D") + RecordBytes("T"));
  Reopen();
  EXPECT_TRUE(cat_->Damaged());
  EXPECT_EQ(0, files_.WriteCount());
  EXPECT_EQ(index, Isi());
}

TEST_F(RecoveryTest, RebuiltNodesAreOnDiskBeforeTheControlRecord) {
  Files(NodeBytes(0, 0, "OLD"), "", RecordBytes("A") + RecordBytes("B"));
  Reopen();
  ASSERT_TRUE(Says("KORVANT.MAP is missing")) << opened_.warning;
  // After each node write, the index file is synced before the map is written.
  const std::vector<std::string>& log = files_.Log();
  bool unsynced_node = false;
  int map_writes = 0;
  for (const std::string& entry : log) {
    if (entry == std::string("write ") + kIndexFileName) unsynced_node = true;
    if (entry == std::string("sync ") + kIndexFileName) unsynced_node = false;
    if (entry == std::string("write ") + kMapFileName) {
      ++map_writes;
      EXPECT_FALSE(unsynced_node) << "control record written before the nodes were synced";
    }
  }
  EXPECT_EQ(1, map_writes);
  EXPECT_EQ(MapBytes(1, 2, 2), Map());
}

}  // namespace
}  // namespace korvant
