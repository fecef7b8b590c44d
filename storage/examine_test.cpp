// The examination as the open uses it: the walk's facts and the numbers the
// mends act on. How check words every kind: commands/check_test.cpp.
#include "storage/examine.h"

#include <gtest/gtest.h>

#include "platform/files_memory.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using namespace korvant::testing;

// `files` is declared first and so destroyed last, after the data file and the tree that were
// opened from it.
struct Loaded {
  MemoryFiles files;
  std::unique_ptr<DataFile> data;
  std::unique_ptr<IndexTree> tree;
};

// The files as read, nothing mended.
std::unique_ptr<Loaded> Load(const std::string& index, const std::string& map, const std::string& dat) {
  auto l = std::make_unique<Loaded>();
  l->files.SetBytes(kIndexFileName, index);
  l->files.SetBytes(kMapFileName, map);
  l->files.SetBytes(kDataFileName, dat);
  EXPECT_TRUE(DataFile::Open(l->files, kDataFileName, 206, l->data).ok());
  EXPECT_TRUE(IndexTree::Open(l->files, l->tree).ok());
  return l;
}

// Takes no record and no keys, which stay at their defaults. Finding's == compares every member,
// so only findings that leave those unset can be expected through this.
Finding Make(FindingKind kind, int node, int other = 0, int64_t value = 0, int64_t limit = 0, Side side = Side::kNone) {
  Finding f;
  f.kind = kind;
  f.node = node;
  f.other = other;
  f.value = value;
  f.limit = limit;
  f.side = side;
  return f;
}

// A link to a node still on the path is a circle, one to a node already left is a second parent.
// In the third case node 2 is entered from node 1 and left, then node 3's left link meets it
// again: node 2, other 1, value 3.
TEST(Examine, TheWalkReachesEachNodeOnceAndSaysWhereItMetALinkAgain) {
  const struct {
    const char* name;
    std::string index;
    std::string map;
    std::vector<Finding> findings;
    std::vector<int> parent;  // per node 1..N
    int active;
    int highest;
  } cases[] = {
      {"sound",
       NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D", 'D') + NodeBytes(0, 0, "T"),
       MapBytes(1, 3, 2),
       {},
       {0, 1, 1},
       2,
       3},
      {"node beyond the highest linked",
       NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"),
       MapBytes(1, 1, 2),
       {Make(FindingKind::kReachableAboveHighest, 2, 0, 0, 1)},
       {0, 1},
       2,
       2},
      {"a node linked from two places",
       NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D") + NodeBytes(2, 0, "T"),
       MapBytes(1, 3, 3),
       {Make(FindingKind::kLinkedFromTwoPlaces, 2, 1, 3)},
       {0, 1, 1},
       3,
       3},
      {"a circle",
       NodeBytes(0, 2, "M") + NodeBytes(1, 0, "T"),
       MapBytes(1, 2, 2),
       {Make(FindingKind::kLinkInACircle, 2, 1, 0, 0, Side::kLeft)},
       {0, 1},
       2,
       2},
      {"a link beyond the file",
       NodeBytes(0, 3, "M") + NodeBytes(0, 0, "T"),
       MapBytes(1, 2, 1),
       {Make(FindingKind::kLinkOutOfRange, 1, 3, 0, 2, Side::kRight)},
       {0, 0},
       1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each map's live count equals the case's `active`, so the counts add no finding, and an empty
    // data file has no part record.
    auto l = Load(c.index, c.map, "");
    const Examination e = ExamineIndex(*l->tree, *l->data);
    EXPECT_EQ(c.findings, e.findings);
    std::vector<int> parent(e.walk.parent.begin() + 1, e.walk.parent.end());
    EXPECT_EQ(c.parent, parent);
    EXPECT_EQ(c.active, e.walk.active);
    EXPECT_EQ(c.highest, e.walk.highest);
  }
  // The open compares no keys: a key out of order is check's finding alone.
  auto l = Load(NodeBytes(2, 0, "M") + NodeBytes(0, 0, "Z"), MapBytes(1, 2, 2), RecordBytes("M") + RecordBytes("Z"));
  EXPECT_EQ(std::vector<Finding>{}, ExamineIndex(*l->tree, *l->data).findings);
  const Examination all = Examine(*l->tree, *l->data, FieldTable::BuiltIn());
  // Node 2's Z lies in the left subtree of M, where keys must be below M. Both nodes match their
  // records and the live count, so nothing else is found.
  ASSERT_EQ(1u, all.findings.size());
  EXPECT_EQ(FindingKind::kKeyOutOfOrder, all.findings[0].kind);
}

// Node 1 active over a deleted record, 2 removed over a live one, 3 active
// under another key than its record's, 4 above the highest.
TEST(Examine, TheOpenIsToldOnlyOfTheRecordsNoActiveNodeInUseDescribes) {
  auto l = Load(NodeBytes(0, 2, "A") + NodeBytes(0, 3, "B", 'D') + NodeBytes(0, 0, "C"), MapBytes(1, 3, 2),
                DeletedRecordBytes() + RecordBytes("B") + RecordBytes("OTHER") + RecordBytes("D"));
  std::vector<FindingKind> kinds;
  for (const Finding& f : Examine(*l->tree, *l->data, FieldTable::BuiltIn()).findings) kinds.push_back(f.kind);
  // Records are read in number order, so these belong to records 1 to 4. The index adds none: A,
  // B, C ascend along the right links, and the live count 2 matches nodes 1 and 3.
  EXPECT_EQ((std::vector<FindingKind>{FindingKind::kActiveOverDeletedRecord, FindingKind::kRecordWithoutActiveNode,
                                      FindingKind::kKeyDiffersFromProgram, FindingKind::kRecordWithoutActiveNode}),
            kinds);

  // Nodes 1 and 3 are active, so their records are skipped unread and yield nothing here; record 4
  // lies past in_use and is reported without a look at any node.
  const std::vector<Finding> undescribed = FindUndescribedRecords(*l->tree, *l->data, FieldTable::BuiltIn(), 3);
  ASSERT_EQ(2u, undescribed.size());
  EXPECT_EQ(2, undescribed[0].record);
  EXPECT_EQ(KeyValue("B"), undescribed[0].key);
  EXPECT_EQ(4, undescribed[1].record);
  EXPECT_EQ(KeyValue("D"), undescribed[1].key);
  // No number in use (the root 0): every live record is undescribed.
  std::vector<int64_t> records;
  // Record 3 now appears although node 3 is active, since no node is consulted; record 1 is
  // deleted and stays out.
  for (const Finding& f : FindUndescribedRecords(*l->tree, *l->data, FieldTable::BuiltIn(), 0))
    records.push_back(f.record);
  EXPECT_EQ((std::vector<int64_t>{2, 3, 4}), records);
}

TEST(Examine, RecordsBeyondTheLastNumberAreCountedWhereLive) {
  for (const bool live : {false, true}) {
    SCOPED_TRACE(live ? "a live record beyond" : "deleted records beyond");
    std::string dat(static_cast<size_t>(32768) * 206, '\0');
    // The zeros fill records 1 to 32768, each read as deleted, so this one becomes record 32769.
    dat += live ? RecordBytes("LAST") : DeletedRecordBytes();
    auto l = Load("", "", dat);
    const std::vector<Finding> undescribed = FindUndescribedRecords(*l->tree, *l->data, FieldTable::BuiltIn(), 0);
    ASSERT_EQ(1u, undescribed.size());
    EXPECT_EQ(FindingKind::kRecordBeyondLimit, undescribed[0].kind);
    // The first number past the limit of 32767, not the place of the live record.
    EXPECT_EQ(32768, undescribed[0].record);
    // The finding is made even when nothing beyond the limit is live; its value is then 0.
    EXPECT_EQ(live ? 1 : 0, undescribed[0].value);
  }
}

}  // namespace
}  // namespace korvant
