#include "storage/recovery.h"

#include "core/coding.h"
#include "core/plural.h"
#include "core/record_buffer.h"
#include "core/thousands.h"
#include "storage/examine.h"
#include "storage/index.h"

namespace korvant {

namespace {

// "1 record", "1,234 records": the warnings show counts with the thousands marked.
std::string Many(int64_t n, std::string_view one, std::string_view more) {
  return GroupThousands(n) + " " + std::string(Plural(n, one, more));
}

// What the rules share while they run.
struct RecoveryContext {
  RecoveryContext(IndexTree& t, DataFile& d, const FieldTable& f) : tree(t), data(d), table(f), buffer(f) {}

  IndexTree& tree;
  DataFile& data;
  const FieldTable& table;
  RecordBuffer buffer;      // the record being looked at
  size_t ignored_ends = 0;  // rule 1's notes
  // The control record as mended so far; the tree walks the one it was
  // last handed (IndexTree::SetControl).
  ControlRecord control;
  bool control_changed = false;  // rule 8 saves it
  bool damaged = false;
  std::vector<std::string> notes;
  Examination index;                       // the index as mended so far, examined
  bool tree_damaged = false;               // rule 5 found the walk damaged
  int64_t places = 0;                      // whole records in the data file
  int in_use = 0;                          // record numbers in use: 1..in_use
  std::vector<Finding> undescribed;        // rule 7: the live records no active node in use describes
  std::vector<const Finding*> other_keys;  // rule 7b: records under a removed node of another key
  int live_in_map = -1;                    // rule 6 counted again: the count it had
  // Rule 5 finished a stopped deletion of this node (0: none); its note, at
  // `finished_note`, goes again when rule 7b brings the record back.
  int finished_deletion = 0;
  size_t finished_note = 0;

  // Examines the index with the control record as mended so far.
  void ExamineTheIndex() {
    tree.SetControl(control);
    index = ExamineIndex(tree, data);
  }
  const Finding* First(FindingKind kind) const {
    for (const Finding& f : index.findings)
      if (f.kind == kind) return &f;
    return nullptr;
  }
};

// Rule 1: bytes after the last whole node or record are ignored.
void IgnorePartNodeAndRecord(RecoveryContext& r) {
  for (const Finding& f : r.index.findings) {
    if (f.kind == FindingKind::kPartNode)
      r.notes.push_back("KORVANT.ISI ends in a part node of " + std::to_string(f.value) + " bytes: it is ignored");
    if (f.kind == FindingKind::kPartRecord)
      r.notes.push_back("KORVANT.DAT ends in a part record of " + std::to_string(f.value) + " bytes: it is ignored");
  }
  r.ignored_ends = r.notes.size();
}

// Rule 2: a map file missing or shorter than 6 bytes reads as all zeros (the
// index counts as empty and rule 7c rebuilds it); a shorter record is used as
// far as it goes.
void ReadShortMapAsZeros(RecoveryContext& r) {
  const Finding* missing = r.First(FindingKind::kMapMissing);
  const Finding* part = r.First(FindingKind::kMapPartRecord);
  if (part != nullptr && part->record != 1) part = nullptr;  // record 1 is whole
  if (missing != nullptr || (part != nullptr && part->value < 6)) {
    r.notes.push_back("KORVANT.MAP is missing or empty while KORVANT.ISI holds " +
                      Many(r.tree.NodeCount(), "node", "nodes"));
    r.control = ControlRecord{};
    r.ExamineTheIndex();
  } else if (part != nullptr) {
    r.notes.push_back("KORVANT.MAP is shorter than one record: its missing bytes read as zeros");
  }
}

// Rule 3: negative numbers in the control record: damaged.
void RefuseNegativeNumbers(RecoveryContext& r) {
  const Finding* root = r.First(FindingKind::kRootOutOfRange);
  const Finding* highest = r.First(FindingKind::kHighestOutOfRange);
  if ((root != nullptr && root->value < 0) || (highest != nullptr && highest->value < 0) ||
      r.First(FindingKind::kLiveNegative) != nullptr) {
    r.damaged = true;
    r.notes.push_back("KORVANT.MAP is damaged (it holds negative numbers)");
  }
}

// Rule 4: a highest above the node count is lowered to it.
void LowerHighestToNodeCount(RecoveryContext& r) {
  const Finding* highest = r.First(FindingKind::kHighestOutOfRange);
  if (highest != nullptr && highest->value > highest->limit) {
    r.notes.push_back("KORVANT.MAP counts " + GroupThousands(highest->value) + " record numbers, KORVANT.ISI holds " +
                      Many(highest->limit, "node", "nodes"));
    r.control.highest = static_cast<int16_t>(highest->limit);
    r.control_changed = true;
  }
}

// What the walk's findings make of the tree, as the open sees it: the first
// damage met on the walk from the root (a root or link out of range, a
// circle, a second node linked from two places) stops it; `shared` is the
// node linked from two places met before that, if any.
struct WalkJudgement {
  std::string damage;  // "" when none: why the index is damaged
  const Finding* shared = nullptr;
};

WalkJudgement JudgeTheWalk(const Examination& index) {
  WalkJudgement j;
  for (const Finding& f : index.findings) {
    switch (f.kind) {
      case FindingKind::kRootOutOfRange:
        j.damage = "the root is node " + std::to_string(f.value) + " of " + std::to_string(f.limit);
        return j;
      case FindingKind::kLinkOutOfRange:
        j.damage = "node " + std::to_string(f.node) + " links to node " + std::to_string(f.other) + " of " +
                   std::to_string(f.limit);
        return j;
      case FindingKind::kLinkInACircle:
        j.damage = "the links from node " + std::to_string(f.node) + " run in a circle";
        return j;
      case FindingKind::kLinkedFromTwoPlaces:
        if (j.shared != nullptr) {
          j.damage = "nodes are linked from more than one place";
          return j;
        }
        j.shared = &f;
        break;
      default:
        break;
    }
  }
  return j;
}

// Rule 5, the half deletion: node `shared` is linked from a removed node T
// (its left link) and from the leftmost node M of T's right subtree. That is
// a deletion of a node with two children stopped after hanging the left
// subtree below M: finished by giving T's place to its right child. Returns
// T, or 0 when the sharing is not such a deletion.
int FinishStoppedDeletion(RecoveryContext& r, const Finding& linked_twice) {
  IndexTree& tree = r.tree;
  const int shared = linked_twice.node;
  const std::array<int, 2> parents{linked_twice.other, static_cast<int>(linked_twice.value)};
  for (int i = 0; i < 2; ++i) {
    const int removed = parents[static_cast<size_t>(i)];
    const int leftmost = parents[static_cast<size_t>(1 - i)];
    const Node& removed_node = tree.NodeAt(removed);
    if (removed_node.status != kRemoved || removed_node.left != shared || removed_node.right == 0 ||
        tree.NodeAt(leftmost).left != shared)
      continue;
    // `leftmost` must be the leftmost node of the removed node's right subtree.
    int walk = removed_node.right;
    for (int steps = 0; steps <= tree.NodeCount() && tree.NodeAt(walk).left != 0 && walk != leftmost; ++steps)
      walk = tree.NodeAt(walk).left;
    if (walk != leftmost) continue;
    const int parent = r.index.walk.parent[static_cast<size_t>(removed)];
    if (parent == 0) {
      r.control.root = removed_node.right;
    } else {
      Node parent_node = tree.NodeAt(parent);
      (parent_node.left == removed ? parent_node.left : parent_node.right) = removed_node.right;
      tree.WriteNode(parent, parent_node);
    }
    tree.SetControl(r.control);
    r.control_changed = true;  // also syncs the parent's write
    return removed;
  }
  return 0;
}

// Rule 5: the walk over the whole tree from the root. A link out of range
// or a cycle is damage; one node linked from two places is a half deletion
// to finish, or else damage. A damaged control record (rule 3) is never
// written on: no repair of the tree then.
void WalkTheTree(RecoveryContext& r) {
  r.tree.SetControl(r.control);
  WalkJudgement j = JudgeTheWalk(r.index);
  if (!r.damaged && j.damage.empty() && j.shared != nullptr) {
    const int shared = j.shared->node;
    if ((r.finished_deletion = FinishStoppedDeletion(r, *j.shared)) != 0) {
      r.finished_note = r.notes.size();
      r.notes.push_back("A deletion that had been stopped half way was finished");
      r.ExamineTheIndex();
      j = JudgeTheWalk(r.index);
    }
    if (j.shared != nullptr) j.damage = "node " + std::to_string(shared) + " is linked from two places";
  }
  if (!j.damage.empty()) {
    r.tree_damaged = true;
    r.damaged = true;
    r.notes.push_back("KORVANT.ISI is damaged (" + j.damage + ")");
  }
}

// Rule 6: the counts from the walk. A reachable node beyond the highest is
// an add stopped after its link; the live count is the reachable active
// nodes.
void CountFromTheWalk(RecoveryContext& r) {
  if (r.tree_damaged) return;
  const TreeWalk& walk = r.index.walk;
  if (walk.highest > r.control.highest) {
    r.notes.push_back("A record whose save had been stopped was taken into the count");
    r.control.highest = static_cast<int16_t>(walk.highest);
    r.control_changed = true;
  }
  if (walk.active != r.control.live) {
    r.live_in_map = r.control.live;
    r.control.live = static_cast<int16_t>(walk.active);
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

// A key as a note shows it: without its trailing blanks, a zero byte as a
// blank and any other control character as "?" (the screen acts on some),
// cut to `most` characters with "..." when longer.
std::string KeyForNote(std::string_view key, size_t most = std::string::npos) {
  key = KeyText(key);
  std::string shown;
  for (char c : key) shown += c == '\0' ? ' ' : static_cast<unsigned char>(c) < 32 ? '?' : c;
  if (shown.size() > most) shown = shown.substr(0, most - 3) + "...";
  return shown;
}

// The notes of rule 7b: each record that came back named, in one sentence
// over two lines, broken at its colon (each fits 75 columns: a key too long
// for the first line is cut there, the second names it whole); more than a
// few, counted.
void SayRecordsBack(RecoveryContext& r, const std::vector<std::string>& keys) {
  constexpr size_t kNamedMost = 3;
  constexpr size_t kLine = 75;
  if (keys.size() > kNamedMost) {
    r.notes.push_back(GroupThousands(static_cast<int64_t>(keys.size())) +
                      " records were marked deleted but their data was never removed:");
    r.notes.push_back("they are in the catalogue again");
    return;
  }
  const std::string first = " was marked deleted but its data was never removed:";
  for (const std::string& key : keys) {
    r.notes.push_back(KeyForNote(key, kLine - first.size()) + first);
    r.notes.push_back(KeyForNote(key) + " is in the catalogue again");
  }
}

// Rule 7b: a removed node in use whose data record still holds bytes under
// the node's key is a delete (or change of key) stopped before the record
// was zeroed, or a status byte damaged: the open cannot tell which, so the
// record is never zeroed. The node becomes active again: in its place when
// the walk still reaches it, else linked in as an insertion of its key at
// its own number. A record under another key is kept for rule 7d. When rule
// 5 finished the deletion of one of these nodes, what is said is that the
// record is back, not that its deletion was finished.
void ReactivateRecordsWithData(RecoveryContext& r) {
  std::vector<std::string> keys;
  bool finished_came_back = false;
  for (const Finding& f : r.undescribed) {
    if (f.kind != FindingKind::kRecordWithoutActiveNode || f.record > r.in_use) continue;
    const int n = static_cast<int>(f.record);
    if (r.tree.NodeAt(n).status != kRemoved) continue;
    if (f.key != r.tree.NodeAt(n).Key()) {
      r.other_keys.push_back(&f);
      continue;
    }
    if (r.index.walk.reached[static_cast<size_t>(n)]) {
      Node node = r.tree.NodeAt(n);
      node.status = kActive;
      r.tree.WriteNode(n, node);
      ++r.control.live;
      r.tree.SetControl(r.control);
    } else {
      if (r.tree.Reactivate(n, f.key) != IndexStatus::kOk) break;
      r.control = r.tree.Control();
    }
    keys.push_back(f.key);
    finished_came_back = finished_came_back || n == r.finished_deletion;
  }
  if (keys.empty()) return;
  r.control_changed = true;
  if (finished_came_back) r.notes.erase(r.notes.begin() + static_cast<std::ptrdiff_t>(r.finished_note));
  SayRecordsBack(r, keys);
}

// Rule 7c: a live record above the numbers in use (an add stopped before its
// link, or a lost index or map file) would be overwritten by the next add:
// its key is inserted under its own number, the numbers between becoming
// fillers. With the root 0 this starts again at node 1, which rebuilds a
// lost index from the data file.
void IndexRecordsAboveTheNumbersInUse(RecoveryContext& r) {
  std::vector<const Finding*> unindexed;
  int64_t beyond_limit = 0;  // live records no index can number
  for (const Finding& f : r.undescribed) {
    if (f.kind == FindingKind::kRecordWithoutActiveNode && f.record > r.in_use) unindexed.push_back(&f);
    if (f.kind == FindingKind::kRecordBeyondLimit) beyond_limit = f.value;
  }
  if (unindexed.empty() && beyond_limit == 0) return;
  const bool rebuild = r.control.root == 0;
  if (rebuild)
    r.control = ControlRecord{};
  else
    r.control.highest = static_cast<int16_t>(r.in_use);
  r.tree.SetControl(r.control);
  int added = 0;
  bool stopped = false;
  for (const Finding* f : unindexed) {
    const int n = static_cast<int>(f->record);
    while (r.tree.Control().highest + 1 < n) r.tree.AppendRemovedNode();
    InsertPlan plan = r.tree.PlanInsert(f->key, /*restart_when_empty=*/false);
    if (plan.status != IndexStatus::kOk) {
      stopped = true;
      break;
    }
    r.tree.ApplyInsert(plan, f->key);
    ++added;
  }
  if (!stopped && beyond_limit > 0)
    r.notes.push_back("KORVANT.DAT holds records beyond number 32,767: they are not in the index");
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
  for (const Finding* f : r.other_keys) {
    const int n = static_cast<int>(f->record);
    if (r.tree.Control().highest >= kMaxNodes) {
      r.notes.push_back("Record " + GroupThousands(n) + " of KORVANT.DAT has no index node and the index is full");
      continue;
    }
    r.data.Read(n, r.buffer);
    const std::string& key = f->key;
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
  r.ExamineTheIndex();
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
  // Rules 7b to 7d mend the live records that no active node in use
  // describes.
  r.undescribed = FindUndescribedRecords(tree, data, table, r.in_use);
  ReactivateRecordsWithData(r);
  SayRecount(r);
  IndexRecordsAboveTheNumbersInUse(r);
  MoveRecordsUnderAnotherKey(r);
  SaveRepairs(r);
  return {false, std::move(r.notes), r.ignored_ends};
}

}  // namespace korvant
