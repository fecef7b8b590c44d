// The blocks of node numbers in key order against a plain vector kept in
// the same order: random insertions at the key's upper bound (equal keys
// after the ones held), across many block splits, and removals of random
// nodes, among equal keys too.
#include "storage/node_order.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace korvant {
namespace {

TEST(NodeOrder, HoldsTheNodesInKeyOrderThroughSplitsAndRemovals) {
  std::mt19937 random(42);
  std::vector<std::array<uint8_t, 25>> keys(1);  // by node number, from 1
  auto key_of = [&](int16_t n) { return keys[static_cast<size_t>(n)].data(); };
  NodeOrder order;
  std::vector<int16_t> model;
  int removed = -1;
  for (int step = 0; step < 6000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (model.empty() || random() % 4 != 0) {
      std::array<uint8_t, 25> key;
      key.fill(' ');
      key[0] = static_cast<uint8_t>('A' + random() % 20);  // few keys: many equal ones
      key[1] = static_cast<uint8_t>('a' + random() % 3);
      keys.push_back(key);
      const auto node = static_cast<int16_t>(keys.size() - 1);
      size_t at = 0;
      while (at < model.size() && std::memcmp(key_of(model[at]), key.data(), 25) <= 0) ++at;
      const NodeOrder::Place place = order.UpperBound(key.data(), key_of);
      ASSERT_EQ(at == 0 ? 0 : model[at - 1], order.Before(place));
      ASSERT_EQ(at == model.size() ? 0 : model[at], order.At(place));
      order.Insert(place, node);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), node);
    } else {
      const size_t pick = random() % model.size();
      removed = model[pick];
      ASSERT_TRUE(order.Erase(model[pick], key_of(model[pick]), key_of));
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    if (step % 97 == 0) {
      ASSERT_EQ(model, order.All());
    }
  }
  EXPECT_GT(model.size(), 3 * NodeOrder::kBlockSize);
  EXPECT_EQ(model, order.All());
  // A node no longer held is not found again.
  EXPECT_FALSE(order.Erase(static_cast<int16_t>(removed), key_of(static_cast<int16_t>(removed)), key_of));
}

}  // namespace
}  // namespace korvant
