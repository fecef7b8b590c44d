// The live records in the order of the key index: the tree walked in order
// (left subtree, node, right subtree), so keys ascend as unsigned bytes and
// equal keys come in their index order, the order Get meets them in.
#pragma once

#include <vector>

#include "storage/index_tree.h"

namespace korvant {

struct KeyOrder {
  std::vector<int> records;  // the record numbers of the active nodes, in key order
  bool damaged = false;      // a link out of range or a node met twice: the walk stopped
};

KeyOrder WalkKeyOrder(const IndexTree& tree);

}  // namespace korvant
