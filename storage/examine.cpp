// The examination: every walk is bounded by the node count and every link
// range-checked, so damaged files cannot make it loop or read outside them.
#include "storage/examine.h"

#include <algorithm>
#include <cstring>

#include "core/coding.h"
#include "core/record_buffer.h"

namespace korvant {

namespace {

// The key value of the record in the buffer: its Program field.
std::string RecordKey(const RecordBuffer& buffer) {
  return KeyValue(buffer.StoredCount() > 0 ? buffer.FieldView(1) : std::string());
}

bool IsDeleted(const RecordBuffer& buffer) { return AllZero(buffer.Bytes().data(), buffer.Bytes().size()); }

class Examiner {
 public:
  Examiner(const IndexTree& tree, DataFile& data)
      : tree_(tree), data_(data), nodes_(tree.NodeCount()), control_(tree.Control()) {}

  void Lengths();
  void ControlAgainstIndex();
  // `keys`: each key is held against the keys that bound its place.
  void Walk(bool keys);
  void NodesInUse();
  // Numbers in use 1..in_use; without `every_record` only the records no
  // active node in use describes are read.
  void DataAgainstIndex(const FieldTable& table, int in_use, bool every_record);
  void Counts();

  // Numbers in use: 1..highest, as far as the index file goes.
  int InUse() const { return std::clamp<int>(control_.highest, 0, nodes_); }
  // The index file holds nodes but there is no map file: no root, highest
  // or live count to hold anything against.
  bool MapMissing() const { return map_missing_; }
  Examination Result() { return std::move(result_); }

 private:
  Finding& Add(FindingKind kind) {
    Finding& f = result_.findings.emplace_back();
    f.kind = kind;
    return f;
  }
  const Node& NodeAt(int n) const { return tree_.NodeAt(n); }

  const IndexTree& tree_;
  DataFile& data_;
  const int nodes_;
  const ControlRecord control_;
  bool walked_ = false;  // the root was a node
  bool map_missing_ = false;
  Examination result_;
};

void Examiner::Lengths() {
  if (const int part = tree_.PartNodeBytes(); part != 0) {
    Finding& f = Add(FindingKind::kPartNode);
    f.node = nodes_ + 1;
    f.value = part;
  }
  const int64_t length = data_.ByteLength();
  if (const int64_t part = length % data_.RecordLength(); part != 0) {
    Finding& f = Add(FindingKind::kPartRecord);
    f.record = length / data_.RecordLength() + 1;
    f.value = part;
  }
  // The map file is read only while the index file holds a node.
  if (nodes_ == 0) return;
  const int64_t map_length = tree_.MapLength();
  if (map_length == 0) {
    map_missing_ = true;
    Finding& f = Add(FindingKind::kMapMissing);
    f.record = 1;
    f.limit = nodes_;
  } else if (map_length % kMapRecordLength != 0) {
    Finding& f = Add(FindingKind::kMapPartRecord);
    f.record = map_length / kMapRecordLength + 1;
    f.value = map_length % kMapRecordLength;
  }
}

void Examiner::ControlAgainstIndex() {
  if (nodes_ == 0) return;
  const auto add = [&](FindingKind kind, int value, int limit) {
    Finding& f = Add(kind);
    f.record = 1;
    f.value = value;
    f.limit = limit;
  };
  if (control_.root < 0 || control_.root > nodes_) add(FindingKind::kRootOutOfRange, control_.root, nodes_);
  if (control_.highest < 0 || control_.highest > nodes_) add(FindingKind::kHighestOutOfRange, control_.highest, nodes_);
  if (control_.live < 0) add(FindingKind::kLiveNegative, control_.live, 0);
}

// Depth first from the root with the key bounds of each place: a left
// subtree holds keys strictly below its parent's, a right one keys from it
// upwards (equal keys chain to the right).
void Examiner::Walk(bool keys) {
  TreeWalk& walk = result_.walk;
  walk.reached.assign(static_cast<size_t>(nodes_) + 1, 0);
  walk.parent.assign(static_cast<size_t>(nodes_) + 1, 0);
  if (control_.root < 1 || control_.root > nodes_) return;
  walked_ = true;
  struct Frame {
    int node;
    int next_child;  // 0 left, 1 right, 2 done
  };
  // Per node, when keys are held against their bounds: 0, or the nodes
  // whose keys bound its place (key >= low's, key < high's).
  std::vector<int> low, high;
  if (keys) {
    low.assign(static_cast<size_t>(nodes_) + 1, 0);
    high.assign(static_cast<size_t>(nodes_) + 1, 0);
  }
  std::vector<uint8_t> on_path(static_cast<size_t>(nodes_) + 1, 0);
  std::vector<Frame> stack;
  const auto enter = [&](int n) {
    walk.reached[static_cast<size_t>(n)] = 1;
    on_path[static_cast<size_t>(n)] = 1;
    walk.highest = std::max(walk.highest, n);
    const Node& node = NodeAt(n);
    if (node.status == kActive) {
      ++walk.active;
    } else if (node.status != kRemoved) {
      Finding& f = Add(FindingKind::kStatusUnknown);
      f.node = n;
      f.value = node.status;
    }
    if (n > control_.highest && control_.highest >= 0) {
      Finding& f = Add(FindingKind::kReachableAboveHighest);
      f.node = n;
      f.limit = control_.highest;
    }
    if (keys) {
      const auto out_of_order = [&](int bound, Side side) {
        Finding& f = Add(FindingKind::kKeyOutOfOrder);
        f.node = n;
        f.side = side;
        f.other = bound;
        f.key = node.Key();
        f.other_key = NodeAt(bound).Key();
      };
      const int below = low[static_cast<size_t>(n)], above = high[static_cast<size_t>(n)];
      if (below != 0 && std::memcmp(node.key.data(), NodeAt(below).key.data(), kKeyLength) < 0)
        out_of_order(below, Side::kRight);
      if (above != 0 && std::memcmp(node.key.data(), NodeAt(above).key.data(), kKeyLength) >= 0)
        out_of_order(above, Side::kLeft);
    }
    stack.push_back({n, 0});
  };
  enter(control_.root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_child == 2) {
      on_path[static_cast<size_t>(top.node)] = 0;
      stack.pop_back();
      continue;
    }
    const Side side = top.next_child == 0 ? Side::kLeft : Side::kRight;
    ++top.next_child;
    const int from = top.node;  // `top` may move once a child is entered
    const Node& node = NodeAt(from);
    const int child = side == Side::kLeft ? node.left : node.right;
    if (child == 0) continue;
    const auto link = [&](FindingKind kind) -> Finding& {
      Finding& f = Add(kind);
      f.node = from;
      f.side = side;
      f.other = child;
      return f;
    };
    if (child < 0 || child > nodes_) {
      link(FindingKind::kLinkOutOfRange).limit = nodes_;
    } else if (on_path[static_cast<size_t>(child)]) {
      link(FindingKind::kLinkInACircle);
    } else if (walk.reached[static_cast<size_t>(child)]) {
      Finding& f = Add(FindingKind::kLinkedFromTwoPlaces);
      f.node = child;
      f.other = walk.parent[static_cast<size_t>(child)];
      f.value = from;
    } else {
      walk.parent[static_cast<size_t>(child)] = from;
      if (keys) {
        // A left subtree holds keys below its parent's, a right one keys
        // from it upwards; the other bound is the parent's own.
        const size_t c = static_cast<size_t>(child), p = static_cast<size_t>(from);
        low[c] = side == Side::kLeft ? low[p] : from;
        high[c] = side == Side::kLeft ? from : high[p];
      }
      enter(child);
    }
  }
}

void Examiner::NodesInUse() {
  for (int n = 1; n <= InUse(); ++n)
    if (NodeAt(n).status == kActive && !result_.walk.reached[static_cast<size_t>(n)])
      Add(FindingKind::kActiveUnreachable).node = n;
}

void Examiner::DataAgainstIndex(const FieldTable& table, int in_use, bool every_record) {
  const int64_t places = data_.RecordPlaces();
  RecordBuffer buffer(table);
  // Beyond the data file's whole records only an active node can be at
  // fault (or a part record, read as far as it goes): not looked at by the
  // open, which leaves both as they are.
  const int64_t last = every_record ? std::max<int64_t>(places, in_use) : places;
  for (int64_t n = 1; n <= last; ++n) {
    if (n > kMaxNodes) {
      Finding& f = Add(FindingKind::kRecordBeyondLimit);
      f.record = n;
      for (int64_t beyond = n; beyond <= places; ++beyond) {
        data_.Read(static_cast<int>(beyond), buffer);
        if (!IsDeleted(buffer)) ++f.value;
      }
      return;
    }
    const int i = static_cast<int>(n);
    const bool active = i <= in_use && NodeAt(i).status == kActive;
    if (active && !every_record) continue;
    data_.Read(i, buffer);
    const bool deleted = IsDeleted(buffer);
    if (!active) {
      if (deleted) continue;
      Finding& f = Add(FindingKind::kRecordWithoutActiveNode);
      f.record = n;
      f.key = RecordKey(buffer);
    } else if (deleted) {
      Finding& f = Add(n > places ? FindingKind::kActiveBeyondDataFile : FindingKind::kActiveOverDeletedRecord);
      f.node = i;
      f.record = n;
      if (n > places) f.limit = places;
    } else if (NodeAt(i).Key() != RecordKey(buffer)) {
      Finding& f = Add(FindingKind::kKeyDiffersFromProgram);
      f.node = i;
      f.record = n;
      f.key = NodeAt(i).Key();
      f.other_key = RecordKey(buffer);
    }
  }
}

void Examiner::Counts() {
  if (nodes_ == 0 || control_.live < 0) return;
  if (!walked_ && control_.root != 0) return;  // the root is out of range: found above
  if (control_.live != result_.walk.active) {
    Finding& f = Add(FindingKind::kLiveCountDiffers);
    f.record = 1;
    f.value = control_.live;
    f.limit = result_.walk.active;
  }
}

}  // namespace

Examination Examine(const IndexTree& tree, DataFile& data, const FieldTable& table) {
  Examiner e(tree, data);
  e.Lengths();
  if (e.MapMissing()) {
    // Every finding of the walk or the counts would only repeat that the
    // map is missing (no root reaches anything, every record would be
    // undescribed): each node is held against the record of its number.
    e.DataAgainstIndex(table, tree.NodeCount(), /*every_record=*/true);
    return e.Result();
  }
  e.ControlAgainstIndex();
  e.Walk(/*keys=*/true);
  e.NodesInUse();
  e.DataAgainstIndex(table, e.InUse(), /*every_record=*/true);
  e.Counts();
  return e.Result();
}

Examination ExamineIndex(const IndexTree& tree, DataFile& data) {
  Examiner e(tree, data);
  e.Lengths();
  e.ControlAgainstIndex();
  e.Walk(/*keys=*/false);
  e.Counts();
  return e.Result();
}

std::vector<Finding> FindUndescribedRecords(const IndexTree& tree, DataFile& data, const FieldTable& table,
                                            int in_use) {
  Examiner e(tree, data);
  e.DataAgainstIndex(table, in_use, /*every_record=*/false);
  return e.Result().findings;
}

}  // namespace korvant
