#include "storage/index_tree.h"

#include <gtest/gtest.h>

#include "platform/files_memory.h"
#include "storage/data_file.h"
#include "storage/key_order.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using namespace korvant::testing;

// The tree loaded straight from bytes, without the checks made at open, so
// that the walks themselves meet the damage.
std::unique_ptr<IndexTree> Load(MemoryFiles& files, const std::string& index, const std::string& map) {
  files.SetBytes(kIndexFileName, index);
  files.SetBytes(kMapFileName, map);
  std::unique_ptr<IndexTree> tree;
  EXPECT_TRUE(IndexTree::Open(files, tree).ok());
  return tree;
}

TEST(IndexTree, NodeRecordLayout) {
  Node n;
  n.left = 2;
  n.right = 0x1234;
  n.SetKey("ABC");
  n.status = 'A';
  uint8_t bytes[30];
  EncodeNode(n, bytes);
  EXPECT_EQ(NodeBytes(2, 0x1234, "ABC"), std::string(bytes, bytes + 30));
  const Node back = DecodeNode(bytes);
  EXPECT_EQ(0x1234, back.right);
  EXPECT_EQ("ABC" + std::string(22, ' '), back.Key());
}

TEST(IndexTree, KeysCompareAsUnsignedBytes) {
  MemoryFiles files;
  // Root "a"; 0xE9 (an accented letter in code page 437) sorts after every
  // ASCII letter, so it goes right.
  auto tree = Load(files, NodeBytes(0, 0, "a"), MapBytes(1, 1, 1));
  int node = 0;
  ASSERT_EQ(IndexStatus::kOk, tree->Insert(KeyValue("\xE9"), node));
  ASSERT_EQ(IndexStatus::kOk, tree->Insert(KeyValue("Z"), node));
  EXPECT_EQ(2, tree->NodeAt(1).right);
  EXPECT_EQ(3, tree->NodeAt(1).left);
  EXPECT_TRUE(tree->Lookup(KeyValue("\xE9")).found);
}

TEST(IndexTree, EmptyIndexLooksUpNothing) {
  MemoryFiles files;
  auto tree = Load(files, "", MapBytes(1, 1, 1));
  EXPECT_FALSE(tree->Lookup(KeyValue("M")).found);
  EXPECT_FALSE(tree->NextLookup(KeyValue("M"), 0).found);
  // The map file was not read: the counters stay 0.
  EXPECT_EQ(0, tree->Control().root);
  EXPECT_EQ(0, tree->Control().highest);
}

struct WalkDamage {
  const char* name;
  std::string index;
  std::string map;
};

TEST(IndexTree, EveryWalkIntoDamageStopsAndWritesNothing) {
  const WalkDamage cases[] = {
      // M -> T (right), T -> M (left): a walk for P circles.
      {"cycle", NodeBytes(0, 2, "M") + NodeBytes(1, 0, "T"), MapBytes(1, 2, 2)},
      {"link beyond the file", NodeBytes(0, 7, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 2, 2)},
      {"link beyond the highest", NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 1, 1)},
      {"negative link", NodeBytes(0, -1, "M"), MapBytes(1, 1, 1)},
  };
  for (const WalkDamage& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    auto tree = Load(files, c.index, c.map);
    EXPECT_EQ(IndexStatus::kDamaged, tree->Lookup(KeyValue("P")).status);
    EXPECT_EQ(IndexStatus::kDamaged, tree->NextLookup(KeyValue("P"), 1).status);
    int node = 0;
    EXPECT_EQ(IndexStatus::kDamaged, tree->Insert(KeyValue("P"), node));
    EXPECT_EQ(IndexStatus::kDamaged, tree->Delete(KeyValue("P"), 2));
    EXPECT_EQ(0, files.WriteCount());
    EXPECT_EQ(c.index, files.Bytes(kIndexFileName));
    EXPECT_EQ(c.map, files.Bytes(kMapFileName));
  }
}

TEST(KeyOrder, DamagedControlRecordsStopTheWalkAtOnce) {
  const WalkDamage cases[] = {
      {"root past the index, highest negative", NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(5, -3, 2)},
      {"root past the index, highest the most negative", NodeBytes(0, 0, "M"), MapBytes(32767, -32768, 1)},
      {"root in the index, highest negative", NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(1, -1, 2)},
      {"root negative", NodeBytes(0, 0, "M"), MapBytes(-2, 1, 1)},
      {"cycle", NodeBytes(0, 2, "M") + NodeBytes(1, 0, "T"), MapBytes(1, 2, 2)},
  };
  for (const WalkDamage& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    auto tree = Load(files, c.index, c.map);
    const KeyOrder order = WalkKeyOrder(*tree);
    EXPECT_TRUE(order.damaged);
  }
  MemoryFiles files;
  auto sound = Load(files, NodeBytes(0, 2, "M") + NodeBytes(0, 0, "T"), MapBytes(1, 2, 2));
  const KeyOrder order = WalkKeyOrder(*sound);
  EXPECT_FALSE(order.damaged);
  EXPECT_EQ((std::vector<int>{1, 2}), order.records);
}

TEST(IndexTree, DeletionOfTwoChildrenWithDamagedRightSubtreeWritesNothing) {
  MemoryFiles files;
  // T = 1 has left 2 and right 3; 3's left link runs back to 1.
  auto tree = Load(files, NodeBytes(2, 3, "M") + NodeBytes(0, 0, "D") + NodeBytes(1, 0, "T"), MapBytes(1, 3, 3));
  EXPECT_EQ(IndexStatus::kDamaged, tree->Delete(KeyValue("M"), 1));
  EXPECT_EQ(0, files.WriteCount());
}

// The image of the nodes has room for the format's limit from the open on:
// an add never moves the nodes already loaded (the first add after the open
// would otherwise copy them all, and cost more than the later ones).
TEST(IndexTree, AnAddDoesNotMoveTheLoadedImage) {
  for (int loaded : {1, 3, 1000}) {
    MemoryFiles files;
    std::string index;
    for (int n = 1; n <= loaded; ++n) index += NodeBytes(0, n < loaded ? n + 1 : 0, "K" + std::to_string(100000 + n));
    std::unique_ptr<IndexTree> tree = Load(files, index, MapBytes(1, loaded, loaded));
    ASSERT_NE(nullptr, tree);
    const Node* first = &tree->NodeAt(1);
    for (int add = 1; add <= 3; ++add) {
      int node = 0;
      ASSERT_EQ(IndexStatus::kOk, tree->Insert("Z" + std::to_string(add), node));
      EXPECT_EQ(loaded + add, node);
      EXPECT_EQ(first, &tree->NodeAt(1)) << loaded << " nodes loaded, add " << add;
    }
  }
}

}  // namespace
}  // namespace korvant
