// Node numbers held in the order of their keys, for the index's insertion
// (storage/index_tree.h): a sequence split into blocks of at most
// kBlockSize, so that finding a key's place is a binary search (over the
// blocks' last keys, then within one block), O(log n), and an insertion or
// a removal moves at most one block's entries. Equal keys stand in the
// order they were put in. The keys themselves stay with the nodes: every
// call is handed `key_of`, node number -> its 25 key bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvant {

class NodeOrder {
 public:
  static constexpr size_t kBlockSize = 512;

  // A place in the sequence: block and index within it. (blocks, 0) is the end.
  struct Place {
    size_t block = 0;
    size_t index = 0;
  };

  void Clear() { blocks_.clear(); }
  bool Empty() const { return blocks_.empty(); }
  // Adds `node` after every node held (the in-order walk's load).
  void Append(int16_t node) {
    if (blocks_.empty() || blocks_.back().size() >= kBlockSize) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlockSize);
    }
    blocks_.back().push_back(node);
  }

  // Keys compare as unsigned bytes; the first eight at once.
  static int Compare(const uint8_t* a, const uint8_t* b) {
    uint64_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
    return std::memcmp(a + sizeof x, b + sizeof y, kKey - sizeof x);
  }

  // The first place whose key is above `key` (25 bytes): after every equal key.
  template <typename KeyOf>
  Place UpperBound(const uint8_t* key, const KeyOf& key_of) const {
    const auto above = [&](int16_t node) { return Compare(key_of(node), key) > 0; };
    // The first block whose last key is above; its first such entry.
    const auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                            [&](const std::vector<int16_t>& b) { return !above(b.back()); });
    if (block == blocks_.end()) return {blocks_.size(), 0};
    const auto at = std::partition_point(block->begin(), block->end(), [&](int16_t n) { return !above(n); });
    return {static_cast<size_t>(block - blocks_.begin()), static_cast<size_t>(at - block->begin())};
  }

  // The node before `place`, or 0 when it is the first; the node at it, or
  // 0 at the end.
  int16_t Before(Place place) const {
    if (place.index > 0) return blocks_[place.block][place.index - 1];
    return place.block == 0 ? 0 : blocks_[place.block - 1].back();
  }
  int16_t At(Place place) const { return place.block < blocks_.size() ? blocks_[place.block][place.index] : 0; }

  // Puts `node` at `place` (as UpperBound found it), splitting a full block.
  void Insert(Place place, int16_t node) {
    if (blocks_.empty()) {
      Append(node);
      return;
    }
    if (place.block == blocks_.size()) place = {blocks_.size() - 1, blocks_.back().size()};
    std::vector<int16_t>& block = blocks_[place.block];
    block.insert(block.begin() + static_cast<std::ptrdiff_t>(place.index), node);
    if (block.size() <= kBlockSize) return;
    std::vector<int16_t> second(block.begin() + static_cast<std::ptrdiff_t>(kBlockSize / 2), block.end());
    block.resize(kBlockSize / 2);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(place.block) + 1, std::move(second));
  }

  // Every node held, in order.
  std::vector<int16_t> All() const {
    std::vector<int16_t> all;
    for (const std::vector<int16_t>& block : blocks_) all.insert(all.end(), block.begin(), block.end());
    return all;
  }

  // Takes `node` (of key `key`) out; false when it is not held.
  template <typename KeyOf>
  bool Erase(int16_t node, const uint8_t* key, const KeyOf& key_of) {
    const auto below = [&](int16_t n) { return Compare(key_of(n), key) < 0; };
    auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                      [&](const std::vector<int16_t>& b) { return below(b.back()); });
    // Among the equal keys, from the first of them on.
    for (; block != blocks_.end(); ++block) {
      auto at = std::partition_point(block->begin(), block->end(), below);
      for (; at != block->end(); ++at) {
        if (Compare(key_of(*at), key) != 0) return false;
        if (*at != node) continue;
        block->erase(at);
        if (block->empty()) blocks_.erase(block);
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr size_t kKey = 25;
  std::vector<std::vector<int16_t>> blocks_;
};

}  // namespace korvant
