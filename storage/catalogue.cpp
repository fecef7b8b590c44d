#include "storage/catalogue.h"

#include <algorithm>

#include "core/coding.h"
#include "storage/index_tree.h"

namespace korvant {

namespace {

std::string Count(int64_t n) {
  const std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// "1 record", "2 records".
std::string Many(int64_t n, const std::string& one, const std::string& more) {
  return Count(n) + " " + (n == 1 ? one : more);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

// The key value of the record in the buffer: its Program field.
std::string RecordKey(const RecordBuffer& buffer) {
  return KeyValue(buffer.StoredCount() > 0 ? buffer.FieldView(1) : std::string());
}

}  // namespace

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;

const ControlRecord& Catalogue::Control() const { return tree_->Control(); }

CatalogueOpen Catalogue::Open(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& out) {
  CatalogueOpen result;
  std::unique_ptr<Catalogue> cat(new Catalogue());
  cat->record_length_ = table.RecordLength();
  // The data file first, locked: a second copy stops here, before the
  // index or map file is opened or created.
  result.status = DataFile::Open(files, kDataFileName, cat->record_length_, cat->data_, result.message);
  if (result.status != DataOpenStatus::kOk) return result;
  if (IndexTree::Open(files, cat->tree_, result.message) != OpenStatus::kOk) {
    result.status = DataOpenStatus::kFailed;
    return result;
  }
  std::vector<std::string> notes;
  cat->Recover(table, notes);
  cat->tree_->SetSyncEachWrite(true);
  result.warning = Join(notes);
  out = std::move(cat);
  return result;
}

void Catalogue::Recover(const FieldTable& table, std::vector<std::string>& notes) {
  IndexTree& tree = *tree_;
  const int nodes = tree.NodeCount();
  if (tree.PartNodeBytes() != 0)
    notes.push_back("KORVANT.ISI ends in a part node of " + std::to_string(tree.PartNodeBytes()) +
                    " bytes: it is ignored");
  if (const int64_t part = data_->ByteLength() % record_length_; part != 0)
    notes.push_back("KORVANT.DAT ends in a part record of " + std::to_string(part) + " bytes: it is ignored");
  RecordBuffer buffer(table);
  std::vector<uint8_t>& bytes = buffer.Bytes();
  ControlRecord c = tree.Control();
  bool control_changed = false;

  if (nodes > 0) {
    if (tree.MapLengthAtOpen() < 6) {
      notes.push_back("KORVANT.MAP is missing or empty while KORVANT.ISI holds " + Many(nodes, "node", "nodes"));
      c = ControlRecord{};  // it reads as all zeros: the index counts as empty
    } else if (tree.MapLengthAtOpen() < kMapRecordLength) {
      notes.push_back("KORVANT.MAP is shorter than one record: its missing bytes read as zeros");
    }
    if (c.root < 0 || c.highest < 0 || c.live < 0) {
      damaged_ = true;
      notes.push_back("KORVANT.MAP is damaged (it holds negative numbers)");
    }
    if (c.highest > nodes) {
      notes.push_back("KORVANT.MAP counts " + Count(c.highest) + " records, KORVANT.ISI holds " + Count(nodes));
      c.highest = static_cast<int16_t>(nodes);
      control_changed = true;
    }
    tree.SetControl(c);
    TreeShape shape = tree.Examine();
    // A damaged control record is never written on: no repair of the tree.
    if (!damaged_ && !shape.damaged && shape.shared != 0) {
      // One node linked from two places is what a deletion of a node with
      // two children leaves when it stops after hanging the left subtree
      // below the leftmost node of the right one: finish it by unlinking
      // the removed node.
      const int x = shape.shared;
      bool finished = false;
      for (int i = 0; i < 2 && !finished; ++i) {
        const int t = shape.shared_parents[static_cast<size_t>(i)];
        const int m = shape.shared_parents[static_cast<size_t>(1 - i)];
        const Node& tn = tree.NodeAt(t);
        if (tn.status != kRemoved || tn.left != x || tn.right == 0 || tree.NodeAt(m).left != x) continue;
        int leftmost = tn.right;
        for (int steps = 0; steps <= nodes && tree.NodeAt(leftmost).left != 0 && leftmost != m; ++steps)
          leftmost = tree.NodeAt(leftmost).left;
        if (leftmost != m) continue;
        const int pa = shape.parent[static_cast<size_t>(t)];
        if (pa == 0) {
          c.root = tn.right;
          control_changed = true;
        } else {
          Node p = tree.NodeAt(pa);
          (p.left == t ? p.left : p.right) = tn.right;
          tree.WriteNode(pa, p);
        }
        tree.SetControl(c);
        control_changed = true;  // also syncs the parent's write
        finished = true;
      }
      if (finished) {
        notes.push_back("A deletion that had been stopped half way was finished");
        shape = tree.Examine();
      }
      if (shape.shared != 0) {
        shape.damaged = true;
        shape.why = "node " + std::to_string(x) + " is linked from two places";
      }
    }
    if (shape.damaged) {
      damaged_ = true;
      notes.push_back("KORVANT.ISI is damaged (" + shape.why + ")");
    } else {
      if (shape.max_reached > c.highest) {
        notes.push_back("A record whose save had been stopped was taken into the count");
        c.highest = static_cast<int16_t>(shape.max_reached);
        control_changed = true;
      }
      if (shape.live != c.live) {
        notes.push_back("The record count was " + Count(c.live) + " and is now " + Count(shape.live));
        c.live = static_cast<int16_t>(shape.live);
        control_changed = true;
      }
      tree.SetControl(c);
    }
  }
  if (damaged_) {
    notes.push_back("Nothing can be saved: delete KORVANT.ISI and KORVANT.MAP to rebuild them");
    return;
  }

  const int64_t places = data_->RecordPlaces();
  if (places < c.highest)
    notes.push_back("KORVANT.DAT holds " + Count(places) + " of " + Count(c.highest) +
                    " records: the others read as deleted");

  // Numbers above `in_use` are given out again by the next adds.
  const int in_use = c.root == 0 ? 0 : c.highest;

  // A removed node whose data record still holds bytes under the node's
  // key: a delete (or a change of key) that stopped before the record was
  // blanked. Finish it. A record under another key is not the one that was
  // deleted (files from different times): it is kept and indexed afresh.
  int blanked = 0;
  std::vector<int> strays;
  for (int n = 1; n <= in_use && n <= places; ++n) {
    if (tree.NodeAt(n).status != kRemoved) continue;
    data_->Read(n, buffer);
    if (AllZero(bytes.data(), bytes.size())) continue;
    if (RecordKey(buffer) != tree.NodeAt(n).Key()) {
      strays.push_back(n);
      continue;
    }
    buffer.Blank();
    data_->Write(n, buffer);
    ++blanked;
  }
  if (blanked > 0) {
    data_->Sync();
    notes.push_back(Many(blanked, "deleted record still held", "deleted records still held") +
                    " data in KORVANT.DAT: now blanked");
  }

  // A live record above the numbers in use: an add that stopped before its
  // key was linked, or an index or map file that was lost. The next add
  // would overwrite it, so its key is put into the index under its own
  // number (the gaps become removed nodes).
  std::vector<int> unindexed;
  for (int64_t n = in_use + 1; n <= places; ++n) {
    data_->Read(static_cast<int>(n), buffer);
    if (!AllZero(bytes.data(), bytes.size())) unindexed.push_back(static_cast<int>(n));
  }
  if (!unindexed.empty()) {
    if (c.root == 0) c = ControlRecord{};
    else c.highest = static_cast<int16_t>(in_use);
    tree.SetControl(c);
    int added = 0;
    for (int n : unindexed) {
      if (n > kMaxNodes) {
        notes.push_back("KORVANT.DAT holds more records than the index can number (32,767)");
        break;
      }
      while (tree.Control().highest + 1 < n) tree.AppendRemovedNode();
      data_->Read(n, buffer);
      const std::string key = RecordKey(buffer);
      InsertPlan plan = tree.PlanInsert(key, /*restart_when_empty=*/false);
      if (plan.status != IndexStatus::kOk) break;
      tree.ApplyInsert(plan, key);
      ++added;
    }
    notes.push_back(Many(added, "record of KORVANT.DAT was", "records of KORVANT.DAT were") +
                    " not in the index: now added to it");
    control_changed = true;
  }

  // A record kept under a removed node of another key moves to a new
  // number: copied there and indexed first, blanked at the old one last, so
  // a stop in between leaves it twice, never not at all. All numbers above
  // the highest are free now (live ones were indexed just above).
  int moved = 0;
  for (int n : strays) {
    if (tree.Control().highest >= kMaxNodes) {
      notes.push_back("Record " + Count(n) + " of KORVANT.DAT has no index node and the index is full");
      continue;
    }
    data_->Read(n, buffer);
    const std::string key = RecordKey(buffer);
    InsertPlan plan = tree.PlanInsert(key, /*restart_when_empty=*/false);
    if (plan.status != IndexStatus::kOk) break;
    RecordBuffer target(table);
    data_->Read(plan.node, target);
    if (!AllZero(target.Bytes().data(), target.Bytes().size())) break;  // never over a live record
    data_->Write(plan.node, buffer);
    data_->Sync();
    tree.ApplyInsert(plan, key);
    tree.Sync();
    data_->WriteDeleted(n);
    data_->Sync();
    ++moved;
    control_changed = true;
  }
  if (moved > 0)
    notes.push_back(Many(moved, "record was", "records were") +
                    " kept under a removed index node: moved to new numbers");

  if (control_changed) {
    // The nodes are on disk before the control record that counts them.
    tree.Sync();
    tree.SaveControl();
    tree.Sync();
  }
}

void Catalogue::WriteDeletedRecord(int n) {
  data_->WriteDeleted(n);
  data_->Sync();
}

LookupResult Catalogue::Find(std::string_view key) const { return tree_->Lookup(key); }

LookupResult Catalogue::FindNext(std::string_view key, int right_link) const {
  return tree_->NextLookup(key, right_link);
}

namespace {

StoreResult Refused(IndexStatus status) {
  StoreResult r;
  r.status = status;
  r.message = IndexStatusMessage(status);
  return r;
}

}  // namespace

StoreResult Catalogue::Add(std::string_view key, const RecordBuffer& record) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  const InsertPlan plan = tree_->PlanInsert(key);
  if (plan.status != IndexStatus::kOk) return Refused(plan.status);
  // The data record first: nothing points at its number yet. Then the node,
  // the link to it, and the control record (each synced before the next).
  data_->Write(plan.node, record);
  data_->Sync();
  tree_->ApplyInsert(plan, key);
  tree_->SaveControl();
  StoreResult r;
  r.record = plan.node;
  return r;
}

StoreResult Catalogue::Rewrite(int record_number, const RecordBuffer& record) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  data_->Write(record_number, record);
  data_->Sync();
  StoreResult r;
  r.record = record_number;
  return r;
}

StoreResult Catalogue::ChangeKey(std::string_view old_key, int old_number, std::string_view new_key,
                                 const RecordBuffer& record) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  // Both halves are checked before either is made, so that a refusal
  // changes nothing. The new leaf cannot lie on the walk to the old node.
  const DeletePlan check = tree_->PlanDelete(old_key, old_number);
  if (check.status != IndexStatus::kOk) return Refused(check.status);
  const InsertPlan plan = tree_->PlanInsert(new_key);
  if (plan.status != IndexStatus::kOk) {
    StoreResult r = Refused(plan.status);
    if (plan.status == IndexStatus::kFull) r.message = "The catalogue is full (32,767 records) - record not changed";
    return r;
  }
  data_->Write(plan.node, record);
  data_->Sync();
  tree_->ApplyInsert(plan, new_key);
  tree_->SaveControl();
  const IndexStatus deleted = tree_->Delete(old_key, old_number);
  StoreResult r;
  r.record = plan.node;
  if (deleted != IndexStatus::kOk) {
    // Not reached with a sound index (checked above); the new version is
    // saved and the old one is left as it was.
    r.status = deleted;
    r.message = IndexStatusMessage(deleted);
    return r;
  }
  WriteDeletedRecord(old_number);
  return r;
}

StoreResult Catalogue::Delete(std::string_view key, int record_number) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  const IndexStatus status = tree_->Delete(key, record_number);
  if (status != IndexStatus::kOk) return Refused(status);
  WriteDeletedRecord(record_number);
  StoreResult r;
  r.record = record_number;
  return r;
}

}  // namespace korvant
