// The index file and the map file held in memory: every node of KORVANT.ISI
// decoded in a vector, and the 56-byte control record of KORVANT.MAP with
// its 50 reserved bytes kept as read. Every node write and control-record
// save goes through to the file at once, so the files are always what the
// old program would have written; walks read the image, never the disk.
//
// Invariants after every complete operation:
//   - the control record in memory equals record 1 of the map file;
//   - every node reachable from the root has a number in 1..highest;
//   - live = the number of reachable nodes with status "A", and every "A"
//     node in 1..highest is reachable.
// Every walk is bounded (highest + 1 steps) and every link is range-checked;
// a walk that leaves the range or runs too long reports kDamaged, and an
// operation that reports anything but kOk has written nothing.
//
// An insertion does not walk down the tree: beside the image the tree keeps
// its reachable nodes in key order (an ordered set), and a new key's parent
// is its in-order neighbour there, found in O(log n), so that keys added in
// ascending order (a chain) cost what random ones do. The tree built is the
// walk's, node for node (doc/files.md, "The insertion").
// Formats, write order and recovery: doc/files.md.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_table.h"
#include "platform/files.h"
#include "storage/index.h"
#include "storage/node_order.h"

namespace korvant {

inline constexpr uint8_t kActive = 'A';
inline constexpr uint8_t kRemoved = 'D';

struct Node {
  int16_t left = 0;
  int16_t right = 0;
  std::array<uint8_t, kKeyLength> key{};
  uint8_t status = 0;

  std::string Key() const { return std::string(key.begin(), key.end()); }
  void SetKey(std::string_view text);  // padded or cut to 25 bytes
};

// The 30-byte node record: left, right (16-bit little-endian), key, status.
void EncodeNode(const Node& node, uint8_t* out);
Node DecodeNode(const uint8_t* in);

// Where an insertion goes, worked out before anything is written.
struct InsertPlan {
  IndexStatus status = IndexStatus::kOk;
  int node = 0;          // the new node = the new record number
  int parent = 0;        // 0: the new node becomes the root
  bool right = false;    // the side of the parent it hangs on
  bool restart = false;  // the index was empty: numbering starts again at 1
};

// What a deletion changes, worked out before anything is written.
struct DeletePlan {
  IndexStatus status = IndexStatus::kOk;
  int target = 0;
  int parent = 0;       // 0: the target is the root
  bool right = false;   // the side of the parent the target hangs on
  int replacement = 0;  // takes the target's place
  int leftmost = 0;     // both children: gets the target's left subtree
};

class IndexTree {
 public:
  // Opens the map file, then the index file, each created empty when
  // missing, and loads both. The map file is not read when the index file
  // holds no node, and never beyond its control record. An index file longer
  // than kMaxIndexBytes is refused by its length (kTooLarge), unread.
  static Status Open(Files& files, std::unique_ptr<IndexTree>& out);
  IndexTree(std::unique_ptr<File> index, std::unique_ptr<File> map);

  // --- the image ---
  int NodeCount() const { return static_cast<int>(nodes_.size()); }
  const Node& NodeAt(int n) const { return nodes_[static_cast<size_t>(n - 1)]; }
  const ControlRecord& Control() const { return control_; }
  const ReservedBytes& Reserved() const { return reserved_; }
  // Bytes after the last whole node (a part node; 0 normally).
  int PartNodeBytes() const { return part_node_bytes_; }
  // The map file's length now.
  int64_t MapLength() const { return map_->Length(); }

  // --- node and control-record routines ---
  // Any node written here may change the tree's order: the ordered set is
  // made again from the tree before the next insertion.
  void WriteNode(int n, const Node& node);
  // Writes root, highest and live as record 1 of the map file, with the
  // reserved bytes as last read (zero bytes when never read).
  void SaveControl();
  // Reads record 1 of the map file again (bytes beyond its end read as 0).
  void RereadControl();
  void SetControl(const ControlRecord& control);
  // When set, every write is followed by a sync of its file: each write is
  // on disk before the next one is made.
  void SetSyncEachWrite(bool on) { sync_each_write_ = on; }
  void Sync();

  // --- the operations ---
  LookupResult Lookup(std::string_view key) const;
  LookupResult NextLookup(std::string_view key, int right_link) const;

  // Index insertion in two steps, so that a caller can write the data record
  // between them. `restart_when_empty`: an empty index (root 0) starts
  // again at node 1, the counters from 0; without it the new node is
  // appended after the highest (used when the index is rebuilt).
  InsertPlan PlanInsert(std::string_view key, bool restart_when_empty = true) const;
  // Writes the new node, then the parent's link; adds 1 to highest and live.
  // Does not save the control record.
  void ApplyInsert(const InsertPlan& plan, std::string_view key);
  // Both steps; the new node number in `node`.
  IndexStatus Insert(std::string_view key, int& node);

  // Index deletion of node `target` under `key`, on the control record in
  // memory. kNotFound when the walk does not meet it (or it is not active).
  DeletePlan PlanDelete(std::string_view key, int target) const;
  // Writes the target's status "D" first, then the leftmost node's new left
  // link, then the parent's link, then the control record.
  void ApplyDelete(const DeletePlan& plan);
  // Re-reads the control record, plans, applies.
  IndexStatus Delete(std::string_view key, int target);

  // Makes the unreachable node n (1..highest) active again under `key`:
  // written with no links, then linked in where an insertion of `key`
  // would go (equal keys right). Adds 1 to live; highest is unchanged. Does
  // not save the control record. kDamaged when the walk fails (nothing
  // written).
  IndexStatus Reactivate(int n, std::string_view key);

  // Appends a removed node (status "D", no links, blank key) at highest + 1,
  // so that node numbers keep matching record numbers across a gap.
  void AppendRemovedNode();

  // Loads the ordered set now (an in-order walk), so that the first
  // insertion costs what the later ones do; otherwise it is loaded by the
  // first insertion that needs it.
  void PrepareInsertions() const;

 private:
  // Node numbers a walk may meet: 1..min(highest, node count).
  int Limit() const;
  LookupResult SearchWalk(std::string_view key, int start) const;
  // Where an insertion of `key` hangs its node: from the ordered set when
  // the tree allows it, else by the walk from the root.
  void FindLeafPlace(std::string_view key, InsertPlan& plan) const;
  void WalkToLeafPlace(std::string_view key, InsertPlan& plan) const;
  void StoreNode(int n, const Node& node);
  // The write itself, for the tree's own insertions and deletions, which
  // keep the ordered set as they go.
  void PutNode(int n, const Node& node);
  // The ordered set: made again before the next insertion.
  void ForgetOrder() { order_known_ = planned_ = false; }
  void LoadOrder() const;
  void Remember(int n) const;  // node n, just linked in as a leaf
  void Forget(int n) const;    // node n, just unlinked
  // Node number -> its key bytes, for order_.
  auto KeyOf() const {
    return [this](int16_t n) { return nodes_[static_cast<size_t>(n - 1)].key.data(); };
  }

  std::unique_ptr<File> index_;
  std::unique_ptr<File> map_;
  std::vector<Node> nodes_;
  ControlRecord control_;
  ReservedBytes reserved_{};
  int part_node_bytes_ = 0;
  bool sync_each_write_ = false;

  // The nodes reachable from the root, by key, equal keys by their place in
  // the in-order walk (a new equal key goes after all of them), never by
  // node number. Valid while order_known_; used while order_usable_ too:
  // the tree is whole (every link in range, no node met twice) and its
  // in-order walk is in key order, so that the neighbour is where the walk
  // would end. Otherwise (damage, or keys out of order) insertions walk.
  mutable NodeOrder order_;
  // The place the last FindLeafPlace found for its key, until the order
  // changes: where the insertion it planned goes.
  mutable NodeOrder::Place planned_place_;
  mutable std::array<uint8_t, kKeyLength> planned_key_{};
  mutable bool planned_ = false;
  mutable bool order_known_ = false;
  mutable bool order_usable_ = false;
};

}  // namespace korvant
