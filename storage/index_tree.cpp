#include "storage/index_tree.h"

#include <algorithm>
#include <cstring>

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

void IndexTree::RereadControl() { control_ = ReadControlRecord(*map_, reserved_); }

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

// The walk of an insertion from the root to the leaf place of `key`; sets
// the parent and side, or kDamaged.
void IndexTree::FindLeafPlace(std::string_view key, InsertPlan& plan) const {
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
  if (plan.restart)
    control_ = ControlRecord{1, 0, 0};
  else if (plan.parent == 0)
    control_.root = static_cast<int16_t>(plan.node);
  Node fresh;
  fresh.SetKey(key);
  fresh.status = kActive;
  // The new node before the link to it: until the link is made it is
  // unreachable, and a crash leaves the tree as it was.
  WriteNode(plan.node, fresh);
  if (plan.parent != 0) {
    Node parent = NodeAt(plan.parent);
    (plan.right ? parent.right : parent.left) = static_cast<int16_t>(plan.node);
    WriteNode(plan.parent, parent);
  }
  ++control_.live;
  ++control_.highest;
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
  Node removed = t;
  removed.status = kRemoved;
  WriteNode(plan.target, removed);
  if (plan.leftmost != 0) {
    Node m = NodeAt(plan.leftmost);
    m.left = t.left;
    WriteNode(plan.leftmost, m);
  }
  if (plan.parent == 0) {
    control_.root = static_cast<int16_t>(plan.replacement);
  } else {
    Node pa = NodeAt(plan.parent);
    (plan.right ? pa.right : pa.left) = static_cast<int16_t>(plan.replacement);
    WriteNode(plan.parent, pa);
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
    control_ = before;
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
  WriteNode(n, fresh);
  if (plan.parent != 0) {
    Node parent = NodeAt(plan.parent);
    (plan.right ? parent.right : parent.left) = static_cast<int16_t>(n);
    WriteNode(plan.parent, parent);
  } else {
    control_.root = static_cast<int16_t>(n);
  }
  ++control_.live;
  return IndexStatus::kOk;
}

void IndexTree::AppendRemovedNode() {
  Node filler;
  filler.SetKey("");
  filler.status = kRemoved;
  WriteNode(control_.highest + 1, filler);
  ++control_.highest;
}

}  // namespace korvant
