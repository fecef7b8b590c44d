/*
 * Drives a catalogue through adds, deletes, key changes and reopens on in-memory files, then
 * compares the index, map and data files byte for byte with expected images. A node and its record
 * share one number, counted from 1, so that number names a place in both the index and the data
 * file. Node images give left link, right link, key and status letter; map images give root,
 * highest, live and reserved bytes. Links depend on the order of the adds, so reordering the steps
 * of a test changes its images. Other tests plant damaged, full or short files directly.
 */
#include "storage/catalogue.h"

#include <gtest/gtest.h>

#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using namespace korvant::testing;

class CatalogueTest : public CatalogueFixture {
 protected:
  void SetUp() override { Reopen(); }
  // M, D, T and M again: root 1 (M) with 2 (D) on the left and 3 (T) on
  // the right; the second M hangs left of T (equal goes right at node 1).
  void AddMDTM() {
    for (const char* k : {"M", "D", "T", "M"}) Add(k);
  }
  static std::string MDTMIndex() {
    return NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D") + NodeBytes(4, 0, "T") + NodeBytes(0, 0, "M");
  }
};

TEST_F(CatalogueTest, FirstStartCreatesThreeEmptyFiles) {
  EXPECT_TRUE(files_.Has(kDataFileName));
  EXPECT_TRUE(files_.Has(kIndexFileName));
  EXPECT_TRUE(files_.Has(kMapFileName));
  EXPECT_EQ("", Dat() + Isi() + Map());
  EXPECT_EQ(0, Control().root);
  EXPECT_EQ(0, cat_->LiveCount());
  EXPECT_EQ("", opened_.warning);
  EXPECT_FALSE(cat_->Find(KeyValue("M")).found);
}

// An add puts one node and one record at the end and sets one link in the parent; the map's single
// record is rewritten in place.
TEST_F(CatalogueTest, InsertingMDTMGivesTheseBytesAfterEachStep) {
  Add("M");
  EXPECT_EQ(NodeBytes(0, 0, "M"), Isi());
  EXPECT_EQ(MapBytes(1, 1, 1), Map());
  EXPECT_EQ(RecordBytes("M"), Dat());
  EXPECT_EQ(30u, Isi().size());
  EXPECT_EQ(56u, Map().size());

  EXPECT_EQ(2, Add("D"));
  EXPECT_EQ(NodeBytes(2, 0, "M") + NodeBytes(0, 0, "D"), Isi());
  EXPECT_EQ(MapBytes(1, 2, 2), Map());
  EXPECT_EQ(RecordBytes("M") + RecordBytes("D"), Dat());

  EXPECT_EQ(3, Add("T"));
  EXPECT_EQ(NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D") + NodeBytes(0, 0, "T"), Isi());
  EXPECT_EQ(MapBytes(1, 3, 3), Map());

  EXPECT_EQ(4, Add("M"));
  EXPECT_EQ(MDTMIndex(), Isi());
  EXPECT_EQ(MapBytes(1, 4, 4), Map());
  EXPECT_EQ(RecordBytes("M") + RecordBytes("D") + RecordBytes("T") + RecordBytes("M"), Dat());
}

// FindNext goes on from the right link of the last node found, because equal keys lie in its right
// subtree. From node 1 that is link 3; the walk turns left at T and meets 4, whose right link 0
// ends the chain with status kOk.
TEST_F(CatalogueTest, LookupsFollowEqualKeysInTheOrderAdded) {
  AddMDTM();
  LookupResult r = cat_->Find(KeyValue("M"));
  ASSERT_TRUE(r.found);
  EXPECT_EQ(1, r.node);
  EXPECT_EQ(3, r.right_link);
  r = cat_->FindNext(KeyValue("M"), r.right_link);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(4, r.node);
  EXPECT_EQ(0, r.right_link);
  r = cat_->FindNext(KeyValue("M"), r.right_link);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(IndexStatus::kOk, r.status);
  EXPECT_FALSE(cat_->Find(KeyValue("m")).found);  // no case folding
  EXPECT_EQ(std::vector<int>{3}, Chain(*cat_, "T"));
  EXPECT_EQ(std::vector<int>{}, Chain(*cat_, "Q"));
}

struct DeletionCase {
  const char* name;
  const char* key;
  int node;
  std::string index;  // the index file afterwards
  std::string map;
  std::vector<int> chain_m;  // what a lookup of M then finds
};

// The removed node keeps its key and links and only its letter turns to D; the link that led to
// it, or the root, is what moves on. With two children the right one takes the place: T (3)
// becomes the root, and the old left child 2 hangs on the left of 4, the leftmost node below T.
// Highest stays 4, as numbers are not taken back.
TEST_F(CatalogueTest, EachDeletionCaseGivesTheseBytes) {
  const DeletionCase cases[] = {
      {"leaf on the left of its parent",
       "M",
       4,
       NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D") + NodeBytes(0, 0, "T") + NodeBytes(0, 0, "M", 'D'),
       MapBytes(1, 4, 3),
       {1}},
      {"leaf D",
       "D",
       2,
       NodeBytes(0, 3, "M") + NodeBytes(0, 0, "D", 'D') + NodeBytes(4, 0, "T") + NodeBytes(0, 0, "M"),
       MapBytes(1, 4, 3),
       {1, 4}},
      {"node with one child",
       "T",
       3,
       NodeBytes(2, 4, "M") + NodeBytes(0, 0, "D") + NodeBytes(4, 0, "T", 'D') + NodeBytes(0, 0, "M"),
       MapBytes(1, 4, 3),
       {1, 4}},
      {"root with two children",
       "M",
       1,
       NodeBytes(2, 3, "M", 'D') + NodeBytes(0, 0, "D") + NodeBytes(4, 0, "T") + NodeBytes(2, 0, "M"),
       MapBytes(3, 4, 3),
       {4}},
  };
  for (const DeletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a tree built from nothing, or its adds would get numbers after those already
    // given.
    Clear();
    Reopen();
    AddMDTM();
    Delete(c.key, c.node);
    EXPECT_EQ(c.index, Isi());
    EXPECT_EQ(c.map, Map());
    std::string dat = RecordBytes("M") + RecordBytes("D") + RecordBytes("T") + RecordBytes("M");
    // Record n starts at (n - 1) * 206, so deleting node 3 zeroes the 206 bytes from offset 412.
    dat.replace(static_cast<size_t>(c.node - 1) * 206, 206, DeletedRecordBytes());
    EXPECT_EQ(dat, Dat());
    EXPECT_EQ(c.chain_m, Chain(*cat_, "M"));
    EXPECT_TRUE(Sound(files_, *cat_));
  }
}

// F (4) takes D's place below M. B (3) sorts before all that was right of D, so it goes on the
// left of E (5), the leftmost node there; hung directly on F it would displace the link to E.
TEST_F(CatalogueTest, TwoChildrenBelowAParentHangTheLeftSubtreeBelowTheLeftmost) {
  // M; D left of it with B and F below; F has E on its left.
  for (const char* k : {"M", "D", "B", "F", "E"}) Add(k);
  Delete("D", 2);
  EXPECT_EQ(NodeBytes(4, 0, "M") + NodeBytes(3, 4, "D", 'D') + NodeBytes(0, 0, "B") + NodeBytes(5, 0, "F") +
                NodeBytes(3, 0, "E"),
            Isi());
  EXPECT_EQ(MapBytes(1, 5, 4), Map());
  for (const char* k : {"M", "B", "F", "E"}) EXPECT_EQ(1u, Chain(*cat_, k).size()) << k;
  EXPECT_TRUE(Chain(*cat_, "D").empty());
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(CatalogueTest, DeletingTheRootWithOnlyALeftChildMakesItTheRoot) {
  Add("M");
  Add("D");
  Delete("M", 1);
  EXPECT_EQ(NodeBytes(2, 0, "M", 'D') + NodeBytes(0, 0, "D"), Isi());
  EXPECT_EQ(MapBytes(2, 2, 1), Map());
  EXPECT_EQ(std::vector<int>{2}, Chain(*cat_, "D"));
}

// Root 0 restarts the numbering. The deletes leave highest at 3, and the next add writes node 1
// and sets highest back to 1. Nodes 2 and 3 stay in the file as old bytes beyond highest until an
// add such as Y's overwrites them.
TEST_F(CatalogueTest, AnEmptiedIndexStartsAgainAtNodeOne) {
  Add("A");
  Add("B");
  Add("C");
  Delete("A", 1);
  Delete("B", 2);
  Delete("C", 3);
  EXPECT_EQ(MapBytes(0, 3, 0), Map());
  EXPECT_EQ(std::string(618, '\0'), Dat());
  EXPECT_EQ(1, Add("Z"));
  EXPECT_EQ(NodeBytes(0, 0, "Z") + NodeBytes(0, 3, "B", 'D') + NodeBytes(0, 0, "C", 'D'), Isi());
  EXPECT_EQ(MapBytes(1, 1, 1), Map());
  EXPECT_EQ(RecordBytes("Z") + std::string(412, '\0'), Dat());  // the file keeps its length
  EXPECT_EQ(2, Add("Y"));
  EXPECT_EQ(MapBytes(1, 2, 2), Map());
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(CatalogueTest, DeletingTheOnlyNodeThenAddingWritesNodeOne) {
  Add("M");
  Delete("M", 1);
  EXPECT_EQ(NodeBytes(0, 0, "M", 'D'), Isi());
  EXPECT_EQ(MapBytes(0, 1, 0), Map());
  EXPECT_EQ(DeletedRecordBytes(), Dat());
  EXPECT_EQ(1, Add("X"));
  EXPECT_EQ(NodeBytes(0, 0, "X"), Isi());
  EXPECT_EQ(MapBytes(1, 1, 1), Map());
  EXPECT_EQ(RecordBytes("X"), Dat());
}

// A gap is not refilled while live nodes remain: with B gone, D still gets number 4 and the file
// grows to 4 * 206 = 824 bytes. Highest 3 less live 2 gives the one deleted record.
TEST_F(CatalogueTest, ThreeAddsAndADeleteLeaveA618ByteFile) {
  Add("A");
  Add("B");
  Add("C");
  Delete("B", 2);
  EXPECT_EQ(618u, Dat().size());
  EXPECT_EQ(DeletedRecordBytes(), Dat().substr(206, 206));
  EXPECT_EQ(2, cat_->LiveCount());
  EXPECT_EQ(3, Control().highest);
  EXPECT_EQ(1, cat_->DeletedCount());
  EXPECT_EQ(4, Add("D"));
  EXPECT_EQ(824u, Dat().size());
}

// A changed key gets a new place: Z becomes node 3 and node 1 is removed, so highest rises to 3
// while live stays 2. A rewrite under the same key leaves the index alone.
TEST_F(CatalogueTest, ChangeOfKeyMovesTheRecordAndRewriteStaysInPlace) {
  Add("A");
  Add("B");
  StoreResult r = cat_->ChangeKey(KeyValue("A"), 1, KeyValue("Z"), MakeRecord(table_, "Z", "moved"));
  ASSERT_EQ(IndexStatus::kOk, r.status);
  EXPECT_EQ(3, r.record);
  EXPECT_EQ(NodeBytes(0, 2, "A", 'D') + NodeBytes(0, 3, "B") + NodeBytes(0, 0, "Z"), Isi());
  EXPECT_EQ(MapBytes(2, 3, 2), Map());
  EXPECT_EQ(DeletedRecordBytes() + RecordBytes("B") + RecordBytes("Z", "moved"), Dat());

  const std::string index_before = Isi();
  r = cat_->Rewrite(2, MakeRecord(table_, "B", "changed"));
  ASSERT_EQ(IndexStatus::kOk, r.status);
  EXPECT_EQ(index_before, Isi());
  EXPECT_EQ(DeletedRecordBytes() + RecordBytes("B", "changed") + RecordBytes("Z", "moved"), Dat());
}

// The bytes show that the add comes before the delete: X was hung on the right of M, so removed
// node 1 still carries link 2. Deleting first would have emptied the index, and X would have
// restarted at node 1.
TEST_F(CatalogueTest, ChangeOfKeyBelowTheOldNodeItself) {
  Add("M");
  StoreResult r = cat_->ChangeKey(KeyValue("M"), 1, KeyValue("X"), MakeRecord(table_, "X"));
  ASSERT_EQ(IndexStatus::kOk, r.status);
  EXPECT_EQ(NodeBytes(0, 2, "M", 'D') + NodeBytes(0, 0, "X"), Isi());
  EXPECT_EQ(MapBytes(2, 2, 1), Map());
  EXPECT_EQ(std::vector<int>{2}, Chain(*cat_, "X"));
}

// The walk for the key must reach the given node number, so a wrong number cannot remove another
// key's record. A removed node no longer counts as met, which makes the second delete of 4 a
// kNotFound.
TEST_F(CatalogueTest, DeletingANodeTheWalkDoesNotMeetChangesNothing) {
  AddMDTM();
  const std::string before = Isi() + Map() + Dat();
  const int writes = files_.WriteCount();
  for (int node : {2, 0, 9, -1}) {  // D is node 2, not an M; 0, 9 and -1 are no nodes
    StoreResult r = cat_->Delete(KeyValue("M"), node);
    EXPECT_EQ(IndexStatus::kNotFound, r.status) << node;
  }
  Delete("M", 4);
  const std::string after = Isi() + Map() + Dat();
  EXPECT_EQ(IndexStatus::kNotFound, cat_->Delete(KeyValue("M"), 4).status);  // not twice
  EXPECT_EQ(after, Isi() + Map() + Dat());
  EXPECT_NE(before, after);
  EXPECT_GT(files_.WriteCount(), writes);
}

TEST_F(CatalogueTest, EverySaveIsSyncedBeforeItReturns) {
  // The sync has to follow the write but need not be next to it, so several writes to a file may
  // share one. Checking after each kind of save keeps a later kind's sync from covering for a
  // missing one.
  auto check = [&](const char* what) {
    // Every write in the log is followed by a sync of the same file.
    const auto& log = files_.Log();
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind("write ", 0) != 0) continue;
      const std::string name = log[i].substr(6);
      bool synced = false;
      for (size_t j = i + 1; j < log.size() && !synced; ++j) synced = log[j] == "sync " + name;
      EXPECT_TRUE(synced) << what << ": write " << i << " of " << name;
    }
  };
  Add("M");
  Add("D");
  check("add");
  ASSERT_EQ(IndexStatus::kOk, cat_->ChangeKey(KeyValue("D"), 2, KeyValue("E"), MakeRecord(table_, "E")).status);
  check("change");
  Delete("M", 1);
  check("delete");
  ASSERT_EQ(IndexStatus::kOk, cat_->Rewrite(3, MakeRecord(table_, "E", "x")).status);
  check("rewrite");
}

// The steps leave root 1, highest 6 and live 4: four adds, T removed, D replaced by B as node 5,
// then Q as node 6. Highest and live differ, so a reopen that mixed them up would show.
TEST_F(CatalogueTest, RestartReadsBackTheSameCounters) {
  AddMDTM();
  Delete("T", 3);
  ASSERT_EQ(IndexStatus::kOk, cat_->ChangeKey(KeyValue("D"), 2, KeyValue("B"), MakeRecord(table_, "B")).status);
  Add("Q");
  const ControlRecord before = Control();
  const std::string bytes = Isi() + Map() + Dat();
  const int writes = files_.WriteCount();
  Reopen();
  EXPECT_EQ("", opened_.warning);
  EXPECT_EQ(before.root, Control().root);
  EXPECT_EQ(before.highest, Control().highest);
  EXPECT_EQ(before.live, Control().live);
  EXPECT_EQ(writes, files_.WriteCount());  // opening a sound catalogue writes nothing
  EXPECT_EQ(bytes, Isi() + Map() + Dat());
  EXPECT_TRUE(Sound(files_, *cat_));
}

TEST_F(CatalogueTest, MapReservedBytesAreWrittenBackAsRead) {
  std::string reserved;
  // Fifty different bytes, 0x80 to 0xB1 and none zero, so a cleared or shifted one shows in the
  // comparison.
  for (int i = 0; i < 50; ++i) reserved += static_cast<char>(0x80 + i);
  Clear();
  files_.SetBytes(kIndexFileName, NodeBytes(0, 0, "M"));
  files_.SetBytes(kMapFileName, MapBytes(1, 1, 1, reserved));
  files_.SetBytes(kDataFileName, RecordBytes("M"));
  Reopen();
  EXPECT_EQ("", opened_.warning);
  Add("D");
  EXPECT_EQ(MapBytes(1, 2, 2, reserved), Map());
  Delete("D", 2);
  EXPECT_EQ(MapBytes(1, 2, 1, reserved), Map());
}

// An empty index overrules the map, whose root 7 would name a node that does not exist. The
// reserved R bytes are passed over with the counters, so the first save replaces them.
TEST_F(CatalogueTest, MapFileIsNotReadWhileTheIndexFileIsEmpty) {
  Clear();
  files_.SetBytes(kMapFileName, MapBytes(7, 7, 7, std::string(50, 'R')));
  Reopen();
  EXPECT_EQ(0, Control().root);
  EXPECT_EQ(0, Control().highest);
  EXPECT_EQ(0, cat_->LiveCount());
  EXPECT_EQ(1, Add("M"));
  EXPECT_EQ(MapBytes(1, 1, 1), Map());  // reserved bytes never read: zero
}

// The root itself is marked D here, and the live M is reachable only through its right link. A
// lookup must follow the links of such a node without returning it.
TEST_F(CatalogueTest, RemovedNodeStillLinkedIsPassedOver) {
  Clear();
  files_.SetBytes(kIndexFileName, NodeBytes(0, 2, "M", 'D') + NodeBytes(0, 0, "M"));
  files_.SetBytes(kMapFileName, MapBytes(1, 2, 1));
  files_.SetBytes(kDataFileName, DeletedRecordBytes() + RecordBytes("M"));
  Reopen();
  EXPECT_EQ("", opened_.warning);
  EXPECT_EQ(std::vector<int>{2}, Chain(*cat_, "M"));
}

// The fixture's own catalogue holds the lock in the first half. The second half uses an empty
// folder to show that the refusal comes before any of the three files is created.
TEST_F(CatalogueTest, SecondCopyIsRefusedAndTouchesNothing) {
  Add("M");
  const int writes = files_.WriteCount();
  std::unique_ptr<Catalogue> second;
  CatalogueOpen r = Catalogue::Open(files_, table_, second);
  EXPECT_EQ(Status::Kind::kInUse, r.status.kind());
  EXPECT_EQ("KORVANT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has ended",
            r.status.ForStderr());
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(writes, files_.WriteCount());

  MemoryFiles empty;
  empty.LockByOtherProcess(kDataFileName);
  r = Catalogue::Open(empty, table_, second);
  EXPECT_EQ(Status::Kind::kInUse, r.status.kind());
  EXPECT_FALSE(empty.Has(kDataFileName));
  EXPECT_FALSE(empty.Has(kIndexFileName));
  EXPECT_FALSE(empty.Has(kMapFileName));
}

TEST_F(CatalogueTest, IndexFileThatCannotBeOpenedFailsTheOpen) {
  Clear();
  files_.FailOpen(kIndexFileName, "Permission denied");
  cat_.reset();
  CatalogueOpen r = Catalogue::Open(files_, table_, cat_);
  EXPECT_EQ(Status::Kind::kSystem, r.status.kind());
  EXPECT_EQ("KORVANT.ISI: Permission denied", r.status.ForStderr());
  EXPECT_EQ(nullptr, cat_);
}

struct DamageCase {
  const char* name;
  std::string index;
  std::string map;
};

// The root and links must stay within the two nodes of the file, no walk may return to a node, and
// the counts may not be negative. Any one breach closes the catalogue to saves, even Rewrite,
// which is given a record number and no key to look up.
TEST_F(CatalogueTest, DamagedIndexRefusesEverySaveAndWritesNothing) {
  const std::string dat = RecordBytes("M") + RecordBytes("T");
  const DamageCase cases[] = {
      {"link beyond the file", NodeBytes(0, 9, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 2, 2)},
      {"cycle", NodeBytes(0, 2, "M") + NodeBytes(1, 0, "T"), MapBytes(1, 2, 2)},
      {"self link", NodeBytes(0, 1, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 2, 2)},
      {"root beyond the file", NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(5, 2, 2)},
      {"negative link", NodeBytes(0, -3, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 2, 2)},
      {"negative count", NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(1, -2, 2)},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    files_.SetBytes(kIndexFileName, c.index);
    files_.SetBytes(kMapFileName, c.map);
    files_.SetBytes(kDataFileName, dat);
    Reopen();
    EXPECT_TRUE(cat_->Damaged());
    EXPECT_NE(std::string::npos, opened_.warning.find("damaged")) << opened_.warning;
    // SetBytes is not counted as a write, so 0 here means that the open reported the damage
    // without trying to mend the files.
    EXPECT_EQ(0, files_.WriteCount());
    const RecordBuffer rec = MakeRecord(table_, "P");
    for (StoreResult r : {cat_->Add(KeyValue("P"), rec), cat_->ChangeKey(KeyValue("M"), 1, KeyValue("P"), rec),
                          cat_->Delete(KeyValue("M"), 1), cat_->Rewrite(1, rec)}) {
      EXPECT_EQ(IndexStatus::kDamaged, r.status);
    }
    (void)Chain(*cat_, "Z");  // a lookup walks into the damage and comes back
    EXPECT_EQ(0, files_.WriteCount());
    EXPECT_EQ(c.index, Isi());
    EXPECT_EQ(c.map, Map());
    EXPECT_EQ(dat, Dat());
  }
}

// An index at the limit, written directly: 32767 nodes, node 1 active.
void WriteFullIndex(MemoryFiles& files, int root, int live) {
  // Highest is a signed 16-bit number, so 32767 is the last node number it can hold. The argument
  // live must be 0 or 1, because it picks node 1's letter and is also stored as the count; root
  // has to agree with it.
  std::string index = NodeBytes(0, 0, "M", live ? 'A' : 'D');
  index.reserve(32767u * 30);
  for (int n = 2; n <= 32767; ++n) index += NodeBytes(0, 0, "OLD", 'D');
  files.SetBytes(kIndexFileName, index);
  files.SetBytes(kMapFileName, MapBytes(root, 32767, live));
  files.SetBytes(kDataFileName, live ? RecordBytes("M") : DeletedRecordBytes());
}

// Full depends on the numbers given out, not on live records: one live node is enough to keep the
// 32766 removed ones from being reused. A key change needs a new node too, so it is refused
// although live would not rise.
TEST_F(CatalogueTest, AnAddPast32767NodesIsRefusedAndChangesNoFile) {
  Clear();
  WriteFullIndex(files_, 1, 1);
  Reopen();
  ASSERT_FALSE(cat_->Damaged()) << opened_.warning;
  const std::string before = Isi() + Map() + Dat();
  const int writes = files_.WriteCount();
  EXPECT_TRUE(cat_->Full());
  StoreResult r = cat_->Add(KeyValue("P"), MakeRecord(table_, "P"));
  EXPECT_EQ(IndexStatus::kFull, r.status);
  r = cat_->ChangeKey(KeyValue("M"), 1, KeyValue("P"), MakeRecord(table_, "P"));
  EXPECT_EQ(IndexStatus::kFull, r.status);
  EXPECT_EQ(writes, files_.WriteCount());
  EXPECT_EQ(before, Isi() + Map() + Dat());
  EXPECT_EQ(std::vector<int>{1}, Chain(*cat_, "M"));
}

// With root 0 the numbering can restart, so a highest of 32767 does not make the catalogue full.
TEST_F(CatalogueTest, AFullButEmptiedIndexStartsAgainAtOne) {
  Clear();
  WriteFullIndex(files_, 0, 0);
  Reopen();
  EXPECT_FALSE(cat_->Full());
  EXPECT_EQ(1, Add("P"));
  EXPECT_EQ(MapBytes(1, 1, 1), Map());
  EXPECT_EQ(NodeBytes(0, 0, "P"), Isi().substr(0, 30));
}

// The data file holds M's record and 12344 zeroed ones, 12,345 in all, against a highest of 32767.
TEST_F(CatalogueTest, ShortDataFileAtTheLimitIsSaidInOneStatusLine) {
  Clear();
  WriteFullIndex(files_, 1, 1);
  files_.SetBytes(kDataFileName, RecordBytes("M") + std::string(12344u * 206, '\0'));
  Reopen();  // checks that every line fits 75 columns
  EXPECT_NE(std::string::npos, opened_.warning.find("KORVANT.DAT holds 12,345 of 32,767 records")) << opened_.warning;
}

// Of the map's numbers 1, 9 and 7 the last is the live count, and it is reported once the index
// has a node. A missing file counts as 0.
TEST(ReadLiveCount, ReadsTheMapOnlyWhenTheIndexHoldsNodesAndCreatesNothing) {
  MemoryFiles files;
  EXPECT_EQ(0, ReadLiveCount(files));
  EXPECT_FALSE(files.Has(kIndexFileName));
  EXPECT_FALSE(files.Has(kMapFileName));
  files.SetBytes(kMapFileName, MapBytes(1, 9, 7));
  EXPECT_EQ(0, ReadLiveCount(files));  // empty index: the map is not read
  files.SetBytes(kIndexFileName, NodeBytes(0, 0, "M"));
  EXPECT_EQ(7, ReadLiveCount(files));
  ASSERT_TRUE(files.Remove(kMapFileName).ok());
  EXPECT_EQ(0, ReadLiveCount(files));
  EXPECT_FALSE(files.Has(kMapFileName));
  EXPECT_EQ(0, files.WriteCount());
}

}  // namespace
}  // namespace korvant
