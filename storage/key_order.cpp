#include "storage/key_order.h"

#include <algorithm>

namespace korvant {

KeyOrder WalkKeyOrder(const IndexTree& tree) {
  KeyOrder order;
  // The numbers in use, 1..highest as far as the index file goes: a
  // damaged control record (a negative highest) leaves none.
  const int limit = std::clamp<int>(tree.Control().highest, 0, tree.NodeCount());
  std::vector<bool> met(static_cast<size_t>(limit) + 1, false);
  std::vector<int> pending;  // nodes whose left subtree is being walked
  int n = tree.Control().root;
  // Every node is met at most once, so the walk ends after `limit` nodes
  // even on a tree whose links run in a circle.
  auto enter = [&](int node) {
    if (node < 0 || node > limit || (node != 0 && met[static_cast<size_t>(node)])) {
      order.damaged = true;
      return false;
    }
    if (node != 0) met[static_cast<size_t>(node)] = true;
    return true;
  };
  if (!enter(n)) return order;
  while (n != 0 || !pending.empty()) {
    while (n != 0) {
      pending.push_back(n);
      n = tree.NodeAt(n).left;
      if (!enter(n)) return order;
    }
    n = pending.back();
    pending.pop_back();
    if (tree.NodeAt(n).status == kActive) order.records.push_back(n);
    n = tree.NodeAt(n).right;
    if (!enter(n)) return order;
  }
  return order;
}

}  // namespace korvant
