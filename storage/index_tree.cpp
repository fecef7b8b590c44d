#include "storage/index_tree.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/coding.h"
#include "core/thousands.h"
#include "storage/catalogue_files.h"

namespace korvant {

namespace {

using KeyBytes = std::array<uint8_t, kKeyLength>;

KeyBytes ToKey(std::string_view text) {
  KeyBytes k;
  PutText(k.data(), k.size(), text);
  return k;
}

// Byte-wise, unsigned: abc and ABC differ, capitals sort first.
int Compare(const KeyBytes& a, const KeyBytes& b) { return std::memcmp(a.data(), b.data(), a.size()); }

}  // namespace

void Node::SetKey(std::string_view text) { key = ToKey(text); }

void EncodeNode(const Node& node, uint8_t* out) {
  EncodeInt16(out, node.left);
  EncodeInt16(out + 2, node.right);
  std::memcpy(out + 4, node.key.data(), kKeyLength);
  out[4 + kKeyLength] = node.status;
}

Node DecodeNode(const uint8_t* in) {
  Node node;
  node.left = DecodeInt16(in);
  node.right = DecodeInt16(in + 2);
  std::memcpy(node.key.data(), in + 4, kKeyLength);
  node.status = in[4 + kKeyLength];
  return node;
}

Status IndexTree::Open(Files& files, std::unique_ptr<IndexTree>& out) {
  std::unique_ptr<File> map, index;
  if (Status opened = files.Open(kMapFileName, OpenMode::kReadWrite, map); !opened.ok()) return opened;
  if (Status opened = files.Open(kIndexFileName, OpenMode::kReadWrite, index); !opened.ok()) return opened;
  // No node past 32767 can be numbered: a longer file is no index of this
  // format, and reading it whole could take all the memory there is.
  if (const int64_t length = index->Length(); length > kMaxIndexBytes) {
    return Status::TooLarge(kIndexFileName, GroupThousands(length) + " bytes, more than the " +
                                                GroupThousands(kMaxNodes) + " nodes of " + std::to_string(kNodeLength) +
                                                " bytes an index holds (korvant rebuild makes a new one)");
  }
  out = std::make_unique<IndexTree>(std::move(index), std::move(map));
  return {};
}

IndexTree::IndexTree(std::unique_ptr<File> index, std::unique_ptr<File> map)
    : index_(std::move(index)), map_(std::move(map)) {
  const int64_t length = index_->Length();
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  bytes.resize(index_->ReadAt(0, std::span<uint8_t>(bytes.data(), bytes.size())));
  const size_t count = bytes.size() / kNodeLength;
  part_node_bytes_ = static_cast<int>(bytes.size() % kNodeLength);
  // Room for every node the format allows (under 1 MB), so that no add
  // after the open moves the whole image: the first add costs what the
  // later ones do.
  nodes_.reserve(std::max<size_t>(count, kMaxNodes));
  for (size_t i = 0; i < count; ++i) nodes_.push_back(DecodeNode(bytes.data() + i * kNodeLength));
  // An empty index file: the counters stay 0 and the map file is not read.
  if (!nodes_.empty()) RereadControl();
}

int IndexTree::Limit() const { return std::min<int>(control_.highest, NodeCount()); }

void IndexTree::StoreNode(int n, const Node& node) {
  if (static_cast<size_t>(n) > nodes_.size()) nodes_.resize(static_cast<size_t>(n));
  nodes_[static_cast<size_t>(n - 1)] = node;
}

void IndexTree::WriteNode(int n, const Node& node) {
  ForgetOrder();
  PutNode(n, node);
}

void IndexTree::PutNode(int n, const Node& node) {
  uint8_t bytes[kNodeLength];
  EncodeNode(node, bytes);
  index_->WriteAt(static_cast<int64_t>(n - 1) * kNodeLength, std::span<const uint8_t>(bytes, sizeof bytes));
  // The image follows the file only once the write has been made.
  StoreNode(n, node);
  if (static_cast<size_t>(n) == nodes_.size()) part_node_bytes_ = 0;
  if (sync_each_write_) index_->Sync();
}

void IndexTree::SaveControl() {
  WriteControlRecord(*map_, control_, reserved_);
  if (sync_each_write_) map_->Sync();
}

void IndexTree::RereadControl() { SetControl(ReadControlRecord(*map_, reserved_)); }

void IndexTree::SetControl(const ControlRecord& control) {
  // Another root, or fewer numbers in use, is another tree to the walk.
  if (control.root != control_.root || control.highest < control_.highest) ForgetOrder();
  control_ = control;
}

void IndexTree::Sync() {
  index_->Sync();
  map_->Sync();
}

LookupResult IndexTree::SearchWalk(std::string_view key, int start) const {
  const KeyBytes k = ToKey(key);
  const int limit = Limit();
  LookupResult r;
  int p = start;
  for (int steps = 0; p != 0; ++steps) {
    if (p < 1 || p > limit || steps > limit) {
      r.status = IndexStatus::kDamaged;
      return r;
    }
    const Node& node = NodeAt(p);
    const int c = Compare(k, node.key);
    if (c > 0) {
      p = node.right;
    } else if (c == 0 && node.status == kActive) {
      r.found = true;
      r.node = p;
      r.right_link = node.right;
      return r;
    } else if (c == 0 && node.status == kRemoved) {
      p = node.right;  // a removed node is passed over, like a greater key
    } else {
      p = node.left;  // less, or equal under any other status byte
    }
  }
  return r;
}

LookupResult IndexTree::Lookup(std::string_view key) const { return SearchWalk(key, control_.root); }

LookupResult IndexTree::NextLookup(std::string_view key, int right_link) const { return SearchWalk(key, right_link); }

InsertPlan IndexTree::PlanInsert(std::string_view key, bool restart_when_empty) const {
  InsertPlan plan;
  if (control_.root == 0 && restart_when_empty) {
    plan.restart = true;
    plan.node = 1;
    return plan;
  }
  if (control_.highest >= kMaxNodes || control_.highest < 0) {
    plan.status = control_.highest < 0 ? IndexStatus::kDamaged : IndexStatus::kFull;
    return plan;
  }
  plan.node = control_.highest + 1;
  if (control_.root == 0) return plan;  // appended as the new root
  FindLeafPlace(key, plan);
  return plan;
}

// An in-order walk from the root, with the checks of every walk: a link out
// of 1..Limit(), a node met twice or more nodes than there are make the set
// unusable, as do keys out of order (the walk may then end elsewhere).
void IndexTree::LoadOrder() const {
  planned_ = false;
  order_.Clear();
  order_known_ = true;
  order_usable_ = true;
  const int limit = Limit();
  std::vector<bool> met(static_cast<size_t>(std::max(limit, 0)) + 1, false);
  std::vector<int> path;
  const KeyBytes* previous = nullptr;
  int p = control_.root;
  while (p != 0 || !path.empty()) {
    if (p != 0) {
      if (p < 1 || p > limit || met[static_cast<size_t>(p)]) {
        order_usable_ = false;
        break;
      }
      met[static_cast<size_t>(p)] = true;
      path.push_back(p);
      p = NodeAt(p).left;
      continue;
    }
    const int n = path.back();
    path.pop_back();
    const Node& node = NodeAt(n);
    if (previous != nullptr && Compare(*previous, node.key) > 0) {
      order_usable_ = false;
      break;
    }
    previous = &node.key;
    order_.Append(static_cast<int16_t>(n));
    p = node.right;
  }
  if (!order_usable_) order_.Clear();
}

void IndexTree::PrepareInsertions() const {
  if (!order_known_) LoadOrder();
}

void IndexTree::Remember(int n) const {
  if (!order_known_ || !order_usable_) return;
  // Where the walk put it: after every key not above its own (the place
  // the plan found, unless the order changed since).
  const NodeOrder::Place place =
      planned_ && planned_key_ == NodeAt(n).key ? planned_place_ : order_.UpperBound(NodeAt(n).key.data(), KeyOf());
  planned_ = false;
  order_.Insert(place, static_cast<int16_t>(n));
}

void IndexTree::Forget(int n) const {
  planned_ = false;
  if (!order_known_ || !order_usable_) return;
  if (!order_.Erase(static_cast<int16_t>(n), NodeAt(n).key.data(), KeyOf())) order_known_ = false;
}

// Sets the parent and side of the leaf place of `key`, or kDamaged. In a
// whole tree whose in-order walk is in key order, the walk from the root
// (equal keys right) ends between the last node whose key is not above
// `key` and the first one above it: in the right link of that predecessor
// when it is 0, else in the left link of the successor (then always 0).
void IndexTree::FindLeafPlace(std::string_view key, InsertPlan& plan) const {
  PrepareInsertions();
  if (!order_usable_ || order_.Empty()) {
    WalkToLeafPlace(key, plan);
    return;
  }
  const KeyBytes k = ToKey(key);
  const NodeOrder::Place successor = order_.UpperBound(k.data(), KeyOf());
  planned_place_ = successor;
  planned_key_ = k;
  planned_ = true;
  if (const int predecessor = order_.Before(successor); predecessor != 0 && NodeAt(predecessor).right == 0) {
    plan.parent = predecessor;
    plan.right = true;
    return;
  }
  plan.parent = order_.At(successor);
  plan.right = false;
}

// The walk of an insertion from the root to the leaf place of `key`; sets
// the parent and side, or kDamaged.
void IndexTree::WalkToLeafPlace(std::string_view key, InsertPlan& plan) const {
  const KeyBytes k = ToKey(key);
  const int limit = Limit();
  int p = control_.root;
  for (int steps = 0;; ++steps) {
    if (p < 1 || p > limit || steps > limit) {
      plan.status = IndexStatus::kDamaged;
      return;
    }
    const Node& node = NodeAt(p);
    if (Compare(k, node.key) >= 0) {  // equal keys go right
      if (node.right == 0) {
        plan.parent = p;
        plan.right = true;
        return;
      }
      p = node.right;
    } else {
      if (node.left == 0) {
        plan.parent = p;
        plan.right = false;
        return;
      }
      p = node.left;
    }
  }
}

void IndexTree::ApplyInsert(const InsertPlan& plan, std::string_view key) {
  if (plan.restart) {
    // The emptied index starts again at node 1: so does the set.
    control_ = ControlRecord{1, 0, 0};
    order_.Clear();
    planned_ = false;
    order_known_ = order_usable_ = true;
  } else if (plan.parent == 0) {
    control_.root = static_cast<int16_t>(plan.node);
  }
  Node fresh;
  fresh.SetKey(key);
  fresh.status = kActive;
  // The new node before the link to it: until the link is made it is
  // unreachable, and a crash leaves the tree as it was.
  PutNode(plan.node, fresh);
  if (plan.parent != 0) {
    Node parent = NodeAt(plan.parent);
    (plan.right ? parent.right : parent.left) = static_cast<int16_t>(plan.node);
    PutNode(plan.parent, parent);
  }
  ++control_.live;
  ++control_.highest;
  Remember(plan.node);
}

IndexStatus IndexTree::Insert(std::string_view key, int& node) {
  InsertPlan plan = PlanInsert(key);
  if (plan.status != IndexStatus::kOk) return plan.status;
  ApplyInsert(plan, key);
  node = plan.node;
  return IndexStatus::kOk;
}

DeletePlan IndexTree::PlanDelete(std::string_view key, int target) const {
  DeletePlan plan;
  plan.target = target;
  const KeyBytes k = ToKey(key);
  const int limit = Limit();
  int q = control_.root;
  int pa = 0;
  bool right = false;
  for (int steps = 0;; ++steps) {
    if (q == 0) {
      plan.status = IndexStatus::kNotFound;
      return plan;
    }
    if (q < 1 || q > limit || steps > limit) {
      plan.status = IndexStatus::kDamaged;
      return plan;
    }
    const Node& node = NodeAt(q);
    const int c = Compare(k, node.key);
    if (c == 0 && q == target) break;
    pa = q;
    right = c >= 0;  // greater, or equal at another node
    q = right ? node.right : node.left;
  }
  const Node& t = NodeAt(target);
  // Deleting a node twice would count it out twice.
  if (t.status != kActive) {
    plan.status = IndexStatus::kNotFound;
    return plan;
  }
  plan.parent = pa;
  plan.right = right;
  const int l = t.left, r = t.right;
  plan.replacement = l == 0 ? r : (r == 0 ? l : r);
  if (l != 0 && r != 0) {
    int m = r;
    for (int steps = 0;; ++steps) {
      if (m < 1 || m > limit || steps > limit || m == target || m == pa) {
        plan.status = IndexStatus::kDamaged;
        return plan;
      }
      if (NodeAt(m).left == 0) break;
      m = NodeAt(m).left;
    }
    if (l < 1 || l > limit) {
      plan.status = IndexStatus::kDamaged;
      return plan;
    }
    plan.leftmost = m;
  } else if (plan.replacement != 0 && (plan.replacement < 1 || plan.replacement > limit)) {
    plan.status = IndexStatus::kDamaged;
  }
  return plan;
}

void IndexTree::ApplyDelete(const DeletePlan& plan) {
  const Node t = NodeAt(plan.target);
  // Status "D" first: the node turns invisible to lookups while every link
  // stays valid. Then the left subtree is hung below the leftmost node of
  // the right subtree (reachable twice for a moment, never lost), and only
  // then is the target unlinked.
  // The others keep their in-order places: only the target leaves the set.
  Forget(plan.target);
  Node removed = t;
  removed.status = kRemoved;
  PutNode(plan.target, removed);
  if (plan.leftmost != 0) {
    Node m = NodeAt(plan.leftmost);
    m.left = t.left;
    PutNode(plan.leftmost, m);
  }
  if (plan.parent == 0) {
    control_.root = static_cast<int16_t>(plan.replacement);
  } else {
    Node pa = NodeAt(plan.parent);
    (plan.right ? pa.right : pa.left) = static_cast<int16_t>(plan.replacement);
    PutNode(plan.parent, pa);
  }
  --control_.live;
  SaveControl();
}

IndexStatus IndexTree::Delete(std::string_view key, int target) {
  const ControlRecord before = control_;
  const auto reserved_before = reserved_;
  RereadControl();
  DeletePlan plan = PlanDelete(key, target);
  if (plan.status != IndexStatus::kOk) {
    SetControl(before);
    reserved_ = reserved_before;
    return plan.status;
  }
  ApplyDelete(plan);
  return IndexStatus::kOk;
}

IndexStatus IndexTree::Reactivate(int n, std::string_view key) {
  InsertPlan plan;
  plan.node = n;
  if (n < 1 || n > Limit())
    plan.status = IndexStatus::kDamaged;
  else if (control_.root != 0)
    FindLeafPlace(key, plan);
  if (plan.status != IndexStatus::kOk) return plan.status;
  Node fresh;
  fresh.SetKey(key);
  fresh.status = kActive;
  // As an insertion: the node first, unreachable until the link to it.
  PutNode(n, fresh);
  if (plan.parent != 0) {
    Node parent = NodeAt(plan.parent);
    (plan.right ? parent.right : parent.left) = static_cast<int16_t>(n);
    PutNode(plan.parent, parent);
  } else {
    control_.root = static_cast<int16_t>(n);
  }
  ++control_.live;
  Remember(n);
  return IndexStatus::kOk;
}

void IndexTree::AppendRemovedNode() {
  Node filler;
  filler.SetKey("");
  filler.status = kRemoved;
  // Linked from nowhere: the set has no place for it.
  PutNode(control_.highest + 1, filler);
  ++control_.highest;
}

}  // namespace korvant
