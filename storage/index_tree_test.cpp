#include "storage/index_tree.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// The insertion as the old program made it, on a plain vector of nodes: a
// walk from the root, equal keys right, an emptied index starting again at
// node 1; and its deletion (the target marked "D", a two-children target's
// left subtree hung below the leftmost node of its right subtree, the
// parent's link to the replacement). The model the ordered set must match.
class WalkModel {
 public:
  struct ModelNode {
    int left = 0, right = 0;
    std::string key;
    char status = 'A';
  };

  int Insert(const std::string& key) {
    if (root_ == 0) highest_ = 0, live_ = 0;
    const int n = highest_ + 1;
    if (static_cast<int>(nodes_.size()) < n) nodes_.resize(static_cast<size_t>(n));
    nodes_[static_cast<size_t>(n - 1)] = ModelNode{0, 0, key, 'A'};
    if (root_ == 0) {
      root_ = n;
    } else {
      for (int p = root_;;) {
        ModelNode& node = At(p);
        int& link = key >= node.key ? node.right : node.left;
        if (link == 0) {
          link = n;
          break;
        }
        p = link;
      }
    }
    ++highest_, ++live_;
    return n;
  }

  void Delete(const std::string& key, int target) {
    int q = root_, parent = 0;
    bool right = false;
    while (q != target) {
      parent = q;
      right = key >= At(q).key;
      q = right ? At(q).right : At(q).left;
      ASSERT_NE(0, q);
    }
    ModelNode& t = At(target);
    const int replacement = t.right != 0 ? t.right : t.left;
    if (t.left != 0 && t.right != 0) {
      int m = t.right;
      while (At(m).left != 0) m = At(m).left;
      At(m).left = t.left;
    }
    t.status = 'D';
    (parent == 0 ? root_ : (right ? At(parent).right : At(parent).left)) = replacement;
    --live_;
  }

  std::string IndexBytes() const {
    std::string bytes;
    for (const ModelNode& n : nodes_) bytes += NodeBytes(n.left, n.right, n.key, n.status);
    return bytes;
  }
  int root() const { return root_; }
  int highest() const { return highest_; }
  int live() const { return live_; }

 private:
  ModelNode& At(int n) { return nodes_[static_cast<size_t>(n - 1)]; }
  std::vector<ModelNode> nodes_;
  int root_ = 0, highest_ = 0, live_ = 0;
};

// Random keys from a few, so that equal keys are common, in random and in
// ascending runs (chains), a tree of over a thousand nodes first; deletions
// of random live nodes (a leaf, one child, two children); the index emptied
// now and then (the restart at node 1). After every fifth step, and at each restart, the index file is
// the model's, node for node.
TEST(IndexInsertion, TheOrderedSetBuildsTheWalksTreeNodeForNode) {
  MemoryFiles files;
  auto tree = Load(files, "", "");
  WalkModel model;
  std::mt19937 random(1987);
  const std::vector<std::string> keys = {"A", "B", "B", "M", "MM", "a", "\xE9", "Z", ""};
  std::vector<std::pair<std::string, int>> live;  // key, node
  int inserted = 0, deleted = 0, restarts = 0;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const auto action = random() % 10;
    if (step % 1000 == 999) {
      // Empty the index: the next insertion starts again at node 1.
      while (!live.empty()) {
        ASSERT_EQ(IndexStatus::kOk, tree->Delete(KeyValue(live.back().first), live.back().second));
        model.Delete(KeyValue(live.back().first), live.back().second);
        live.pop_back();
      }
      ++restarts;
    } else if (live.empty() || action < 6 || step < 1100) {  // first a tree of over a thousand nodes
      // Now and then a run of ascending keys, as a sorted file brings them.
      const std::string key = action == 0 ? "K" + std::to_string(100000 + step) : keys[random() % keys.size()];
      int node = 0;
      ASSERT_EQ(IndexStatus::kOk, tree->Insert(KeyValue(key), node));
      tree->SaveControl();  // as an Add saves it: a deletion reads it again
      ASSERT_EQ(model.Insert(KeyValue(key)), node);
      live.emplace_back(key, node);
      ++inserted;
    } else {
      const size_t pick = random() % live.size();
      const auto [key, node] = live[pick];
      ASSERT_EQ(IndexStatus::kOk, tree->Delete(KeyValue(key), node));
      model.Delete(KeyValue(key), node);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
      ++deleted;
    }
    ASSERT_EQ(model.root(), tree->Control().root);
    ASSERT_EQ(model.highest(), tree->Control().highest);
    ASSERT_EQ(model.live(), tree->Control().live);
    if (step % 10 == 0 || live.empty()) {
      ASSERT_EQ(model.IndexBytes(), files.Bytes(kIndexFileName));
    }
  }
  EXPECT_GT(inserted, 2500);
  EXPECT_GT(deleted, 1000);
  EXPECT_EQ(4, restarts);
}

// Keys out of tree order (a right child below its parent): the in-order
// neighbour is not where the walk ends, so the insertion walks. M's right
// child A: the walk for N goes right at M and right at A.
TEST(IndexInsertion, KeysOutOfOrderAreInsertedWhereTheWalkEnds) {
  MemoryFiles files;
  auto tree = Load(files, NodeBytes(0, 2, "M") + NodeBytes(0, 0, "A"), MapBytes(1, 2, 2));
  int node = 0;
  ASSERT_EQ(IndexStatus::kOk, tree->Insert(KeyValue("N"), node));
  EXPECT_EQ(3, node);
  EXPECT_EQ(NodeBytes(0, 2, "M") + NodeBytes(0, 3, "A") + NodeBytes(0, 0, "N"), files.Bytes(kIndexFileName));
}

// A cycle off the walk's path: the set cannot be made, the walk to the
// leaf place never meets the cycle, and the insertion is made.
TEST(IndexInsertion, DamageOffTheWalksPathDoesNotStopIt) {
  MemoryFiles files;
  auto tree = Load(files, NodeBytes(2, 0, "M") + NodeBytes(1, 0, "C"), MapBytes(1, 2, 2));
  int node = 0;
  ASSERT_EQ(IndexStatus::kOk, tree->Insert(KeyValue("T"), node));
  EXPECT_EQ(NodeBytes(2, 3, "M") + NodeBytes(1, 0, "C") + NodeBytes(0, 0, "T"), files.Bytes(kIndexFileName));
}

}  // namespace
}  // namespace korvant
