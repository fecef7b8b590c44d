#include "storage/recovery.h"

#include "core/coding.h"
#include "core/plural.h"
#include "core/record_buffer.h"
#include "core/thousands.h"

namespace korvant {

namespace {

// "1 record", "1,234 records": the warnings show counts with the thousands marked.
std::string Many(int64_t n, std::string_view one, std::string_view more) {
  return GroupThousands(n) + " " + std::string(Plural(n, one, more));
}

// The key value of the record in the buffer: its Program field.
std::string RecordKey(const RecordBuffer& buffer) {
  return KeyValue(buffer.StoredCount() > 0 ? buffer.FieldView(1) : std::string());
}

// What the rules share while they run.
struct RecoveryContext {
  RecoveryContext(IndexTree& t, DataFile& d, const FieldTable& f) : tree(t), data(d), table(f), buffer(f) {}

  IndexTree& tree;
  DataFile& data;
  const FieldTable& table;
  RecordBuffer buffer;  // the record being looked at
  size_t ignored_ends = 0;  // rule 1's notes
  // The control record as mended so far; the tree walks the one it was
  // last handed (IndexTree::SetControl).
  ControlRecord control;
  bool control_changed = false;  // rule 8 saves it
  bool damaged = false;
  std::vector<std::string> notes;
  TreeShape shape;                // rule 5's walk
  int64_t places = 0;             // whole records in the data file
  int in_use = 0;                 // record numbers in use: 1..in_use
  std::vector<int> other_keys;    // rule 7b: removed nodes holding another key's record
  int live_in_map = -1;           // rule 6 counted again: the count it had

  // Reads record n into the buffer; true when it is a deleted record.
  bool ReadIsDeleted(int n) {
    data.Read(n, buffer);
    return AllZero(buffer.Bytes().data(), buffer.Bytes().size());
  }
};

// Rule 1: bytes after the last whole node or record are ignored.
void IgnorePartNodeAndRecord(RecoveryContext& r) {
  if (const int part = r.tree.PartNodeBytes(); part != 0)
    r.notes.push_back("KORVANT.ISI ends in a part node of " + std::to_string(part) + " bytes: it is ignored");
  if (const int64_t part = r.data.ByteLength() % r.data.RecordLength(); part != 0)
    r.notes.push_back("KORVANT.DAT ends in a part record of " + std::to_string(part) + " bytes: it is ignored");
  r.ignored_ends = r.notes.size();
}

// Rule 2: a map file missing or shorter than 6 bytes reads as all zeros (the
// index counts as empty and rule 7c rebuilds it); a shorter record is used as
// far as it goes.
void ReadShortMapAsZeros(RecoveryContext& r) {
  if (r.tree.MapLengthAtOpen() < 6) {
    r.notes.push_back("KORVANT.MAP is missing or empty while KORVANT.ISI holds " +
                      Many(r.tree.NodeCount(), "node", "nodes"));
    r.control = ControlRecord{};
  } else if (r.tree.MapLengthAtOpen() < kMapRecordLength) {
    r.notes.push_back("KORVANT.MAP is shorter than one record: its missing bytes read as zeros");
  }
}

// Rule 3: negative numbers in the control record: damaged.
void RefuseNegativeNumbers(RecoveryContext& r) {
  if (r.control.root < 0 || r.control.highest < 0 || r.control.live < 0) {
    r.damaged = true;
    r.notes.push_back("KORVANT.MAP is damaged (it holds negative numbers)");
  }
}

// Rule 4: a highest above the node count is lowered to it.
void LowerHighestToNodeCount(RecoveryContext& r) {
  const int nodes = r.tree.NodeCount();
  if (r.control.highest > nodes) {
    r.notes.push_back("KORVANT.MAP counts " + GroupThousands(r.control.highest) +
                      " record numbers, KORVANT.ISI holds " + Many(nodes, "node", "nodes"));
    r.control.highest = static_cast<int16_t>(nodes);
    r.control_changed = true;
  }
}

// Rule 5, the half deletion: node `shared` is linked from a removed node T
// (its left link) and from the leftmost node M of T's right subtree. That is
// a deletion of a node with two children stopped after hanging the left
// subtree below M: finished by giving T's place to its right child.
bool FinishStoppedDeletion(RecoveryContext& r) {
  IndexTree& tree = r.tree;
  const int shared = r.shape.shared;
  for (int i = 0; i < 2; ++i) {
    const int removed = r.shape.shared_parents[static_cast<size_t>(i)];
    const int leftmost = r.shape.shared_parents[static_cast<size_t>(1 - i)];
    const Node& removed_node = tree.NodeAt(removed);
    if (removed_node.status != kRemoved || removed_node.left != shared || removed_node.right == 0 ||
        tree.NodeAt(leftmost).left != shared)
      continue;
    // `leftmost` must be the leftmost node of the removed node's right subtree.
    int walk = removed_node.right;
    for (int steps = 0; steps <= tree.NodeCount() && tree.NodeAt(walk).left != 0 && walk != leftmost; ++steps)
      walk = tree.NodeAt(walk).left;
    if (walk != leftmost) continue;
    const int parent = r.shape.parent[static_cast<size_t>(removed)];
    if (parent == 0) {
      r.control.root = removed_node.right;
    } else {
      Node parent_node = tree.NodeAt(parent);
      (parent_node.left == removed ? parent_node.left : parent_node.right) = removed_node.right;
      tree.WriteNode(parent, parent_node);
    }
    tree.SetControl(r.control);
    r.control_changed = true;  // also syncs the parent's write
    return true;
  }
  return false;
}

// Rule 5: the walk over the whole tree from the root. A link out of range
// or a cycle is damage; one node linked from two places is a half deletion
// to finish, or else damage. A damaged control record (rule 3) is never
// written on: no repair of the tree then.
void WalkTheTree(RecoveryContext& r) {
  r.tree.SetControl(r.control);
  r.shape = r.tree.Examine();
  if (!r.damaged && !r.shape.damaged && r.shape.shared != 0) {
    const int shared = r.shape.shared;
    if (FinishStoppedDeletion(r)) {
      r.notes.push_back("A deletion that had been stopped half way was finished");
      r.shape = r.tree.Examine();
    }
    if (r.shape.shared != 0) {
      r.shape.damaged = true;
      r.shape.why = "node " + std::to_string(shared) + " is linked from two places";
    }
  }
  if (r.shape.damaged) {
    r.damaged = true;
    r.notes.push_back("KORVANT.ISI is damaged (" + r.shape.why + ")");
  }
}

// Rule 6: the counts from the walk. A reachable node beyond the highest is
// an add stopped after its link; the live count is the reachable active
// nodes.
void CountFromTheWalk(RecoveryContext& r) {
  if (r.shape.damaged) return;
  if (r.shape.max_reached > r.control.highest) {
    r.notes.push_back("A record whose save had been stopped was taken into the count");
    r.control.highest = static_cast<int16_t>(r.shape.max_reached);
    r.control_changed = true;
  }
  if (r.shape.live != r.control.live) {
    r.live_in_map = r.control.live;
    r.control.live = static_cast<int16_t>(r.shape.live);
    r.control_changed = true;
  }
  r.tree.SetControl(r.control);
}

// Rule 6, said once rule 7b has made its nodes active again: a count that
// comes back to what the map held was never wrong.
void SayRecount(RecoveryContext& r) {
  if (r.live_in_map >= 0 && r.live_in_map != r.control.live)
    r.notes.push_back("The record count was " + GroupThousands(r.live_in_map) + " and is now " +
                      GroupThousands(r.control.live));
}

// Rule 7a: a data file shorter than the highest record number is said; the
// missing records read as deleted.
void SayShortDataFile(RecoveryContext& r) {
  r.places = r.data.RecordPlaces();
  if (r.places < r.control.highest)
    r.notes.push_back("KORVANT.DAT holds " + GroupThousands(r.places) + " of " + GroupThousands(r.control.highest) +
                      " records: the others read as deleted");
  // Numbers above these are given out again by the next adds.
  r.in_use = r.control.root == 0 ? 0 : r.control.highest;
}

// Rule 7b: a removed node in use whose data record still holds bytes under
// the node's key is a delete (or change of key) stopped before the record
// was zeroed, or a status byte damaged: the open cannot tell which, so the
// record is never zeroed. The node becomes active again: in its place when
// the walk still reaches it, else linked in as an insertion of its key at
// its own number. A record under another key is kept for rule 7d.
void ReactivateRecordsWithData(RecoveryContext& r) {
  std::vector<bool> reachable(static_cast<size_t>(r.tree.NodeCount()) + 1, false);
  for (int n : r.shape.reached) reachable[static_cast<size_t>(n)] = true;
  int reactivated = 0;
  for (int n = 1; n <= r.in_use && n <= r.places; ++n) {
    if (r.tree.NodeAt(n).status != kRemoved) continue;
    if (r.ReadIsDeleted(n)) continue;
    const std::string key = RecordKey(r.buffer);
    if (key != r.tree.NodeAt(n).Key()) {
      r.other_keys.push_back(n);
      continue;
    }
    if (reachable[static_cast<size_t>(n)]) {
      Node node = r.tree.NodeAt(n);
      node.status = kActive;
      r.tree.WriteNode(n, node);
      ++r.control.live;
      r.tree.SetControl(r.control);
    } else {
      if (r.tree.Reactivate(n, key) != IndexStatus::kOk) break;
      r.control = r.tree.Control();
    }
    ++reactivated;
  }
  if (reactivated > 0) {
    r.control_changed = true;
    r.notes.push_back(Many(reactivated, "record marked deleted still held its data: it is",
                           "records marked deleted still held their data: they are") +
                      " active again");
  }
}

// Rule 7c: a live record above the numbers in use (an add stopped before its
// link, or a lost index or map file) would be overwritten by the next add:
// its key is inserted under its own number, the numbers between becoming
// fillers. With the root 0 this starts again at node 1, which rebuilds a
// lost index from the data file.
void IndexRecordsAboveTheNumbersInUse(RecoveryContext& r) {
  std::vector<int> unindexed;
  for (int64_t n = r.in_use + 1; n <= r.places; ++n)
    if (!r.ReadIsDeleted(static_cast<int>(n))) unindexed.push_back(static_cast<int>(n));
  if (unindexed.empty()) return;
  const bool rebuild = r.control.root == 0;
  if (rebuild) r.control = ControlRecord{};
  else r.control.highest = static_cast<int16_t>(r.in_use);
  r.tree.SetControl(r.control);
  int added = 0;
  for (int n : unindexed) {
    if (n > kMaxNodes) {
      r.notes.push_back("KORVANT.DAT holds records beyond number 32,767: they are not in the index");
      break;
    }
    while (r.tree.Control().highest + 1 < n) r.tree.AppendRemovedNode();
    r.data.Read(n, r.buffer);
    const std::string key = RecordKey(r.buffer);
    InsertPlan plan = r.tree.PlanInsert(key, /*restart_when_empty=*/false);
    if (plan.status != IndexStatus::kOk) break;
    r.tree.ApplyInsert(plan, key);
    ++added;
  }
  if (added == 0) return;
  // With the root 0 the index counted as empty: every record was indexed
  // again, not only those a lost index had missed.
  if (rebuild)
    r.notes.push_back("The index was rebuilt from the " + Many(added, "record", "records") + " of KORVANT.DAT");
  else
    r.notes.push_back(Many(added, "record of KORVANT.DAT was", "records of KORVANT.DAT were") +
                      " not in the index: now added to it");
  r.control_changed = true;
}

// Rule 7d: a record kept under a removed node of another key (files from
// different times) moves to a new number: copied there and indexed first,
// zeroed at the old one last, so a stop in between leaves it twice, never
// not at all. Every number above the highest is free by now (rule 7c).
void MoveRecordsUnderAnotherKey(RecoveryContext& r) {
  int moved = 0;
  for (int n : r.other_keys) {
    if (r.tree.Control().highest >= kMaxNodes) {
      r.notes.push_back("Record " + GroupThousands(n) + " of KORVANT.DAT has no index node and the index is full");
      continue;
    }
    r.data.Read(n, r.buffer);
    const std::string key = RecordKey(r.buffer);
    InsertPlan plan = r.tree.PlanInsert(key, /*restart_when_empty=*/false);
    if (plan.status != IndexStatus::kOk) break;
    RecordBuffer target(r.table);
    r.data.Read(plan.node, target);
    if (!AllZero(target.Bytes().data(), target.Bytes().size())) break;  // never over a live record
    r.data.Write(plan.node, r.buffer);
    r.data.Sync();
    r.tree.ApplyInsert(plan, key);
    r.tree.Sync();
    r.data.WriteDeleted(n);
    r.data.Sync();
    ++moved;
    r.control_changed = true;
  }
  if (moved > 0)
    r.notes.push_back(Many(moved, "record was", "records were") +
                      " kept under a removed index node: moved to new numbers");
}

// Rule 8: the nodes are on disk before the control record that counts them.
void SaveRepairs(RecoveryContext& r) {
  if (!r.control_changed) return;
  r.tree.Sync();
  r.tree.SaveControl();
  r.tree.Sync();
}

}  // namespace

RecoveryResult RecoverAtOpen(IndexTree& tree, DataFile& data, const FieldTable& table) {
  RecoveryContext r(tree, data, table);
  r.control = tree.Control();
  IgnorePartNodeAndRecord(r);
  // Rules 2 to 6 look at the map file and the tree, which an empty index
  // file has not got.
  if (tree.NodeCount() > 0) {
    ReadShortMapAsZeros(r);
    RefuseNegativeNumbers(r);
    LowerHighestToNodeCount(r);
    WalkTheTree(r);
    CountFromTheWalk(r);
  }
  if (r.damaged) {
    SayRecount(r);
    // A damaged index is never written, not even by the repairs.
    r.notes.push_back("Nothing can be saved: run korvant rebuild to make a new index");
    return {true, std::move(r.notes), r.ignored_ends};
  }
  SayShortDataFile(r);
  ReactivateRecordsWithData(r);
  SayRecount(r);
  IndexRecordsAboveTheNumbersInUse(r);
  MoveRecordsUnderAnotherKey(r);
  SaveRepairs(r);
  return {false, std::move(r.notes), r.ignored_ends};
}

}  // namespace korvant
