#include "storage/catalogue.h"

#include "core/plural.h"
#include "core/thousands.h"
#include "platform/files_overlay.h"
#include "storage/index_tree.h"
#include "storage/rebuild_step.h"
#include "storage/recovery.h"
#include "storage/save_lock.h"

namespace korvant {

namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace

std::string CatalogueFullWords(int deleted_numbers) {
  if (deleted_numbers <= 0)
    return "Catalogue full: " + GroupThousands(kMaxNodes) + " records, the most the files can hold";
  return "Catalogue full: korvant rebuild --compact frees " + GroupThousands(deleted_numbers) + " " +
         std::string(Plural(deleted_numbers, "record number", "record numbers"));
}

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;

const ControlRecord& Catalogue::Control() const { return tree_->Control(); }

int Catalogue::Room() const { return Control().root == 0 ? kMaxNodes : kMaxNodes - Control().highest; }

CatalogueOpen Catalogue::Open(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& out) {
  std::unique_ptr<Catalogue> cat(new Catalogue());
  CatalogueOpen result = OpenOn(files, table, cat, /*finish_step=*/true);
  if (!result.status.ok()) return result;
  // The program's first add costs what its later ones do.
  cat->tree_->PrepareInsertions();
  out = std::move(cat);
  return result;
}

CatalogueOpen Catalogue::OpenReadOnly(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& out) {
  // A folder with no data file (and no step to finish) holds no catalogue
  // and gets no lock file made for nothing; a writer makes the data file
  // before its first write, so if there is still none once the reading is
  // done, nothing was written meanwhile. Otherwise everything is read under
  // the save lock: the intent file, the files it names and the three files,
  // whole; after it nothing is read from disk.
  for (bool lock : {false, true}) {
    if (!lock && (files.Kind(kDataFileName) != FileKind::kMissing || StepPending(files))) continue;
    std::unique_ptr<Catalogue> cat(new Catalogue());
    std::unique_ptr<FileLock> reading;
    CatalogueOpen result;
    if (lock) result.status = LockForReading(files, reading);
    if (!result.status.ok()) return result;
    auto view = std::make_unique<FinishedStepView>(files);
    const StepKind pending = view->PendingKind();
    cat->step_view_ = std::move(view);
    cat->overlay_ = std::make_unique<OverlayFiles>(*cat->step_view_);
    result = OpenOn(*cat->overlay_, table, cat, /*finish_step=*/false);
    if (!result.status.ok()) return result;
    cat->overlay_->KeepAll([&](const std::string& name) { return MostBytesHeld(name, table.RecordLength()); });
    reading.reset();
    if (!lock && files.Kind(kDataFileName) != FileKind::kMissing) continue;  // a writer came: read again
    if (pending != StepKind::kNone)
      result.warning = "A stopped " + StepNoun(pending) + " is read as finished; the next open finishes it" +
                       (result.warning.empty() ? "" : "\n" + result.warning);
    out = std::move(cat);
    return result;
  }
  return {};  // not reached: the locked round always returns
}

CatalogueOpen Catalogue::OpenOn(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& cat,
                                bool finish_step) {
  CatalogueOpen result;
  cat->record_length_ = table.RecordLength();
  // The data file first, locked: a second copy stops here, before the
  // index or map file is opened or created. A rebuild stopped among its
  // renames is finished before anything is read.
  cat->files_ = &files;
  StepKind finished = StepKind::kNone;
  // A writer's open holds the save lock to its end: the renames of a
  // stopped step and the repairs are saves too.
  std::unique_ptr<FileLock> saving;
  result.status = finish_step ? OpenDataFinishingStep(files, cat->record_length_, cat->data_, finished, saving)
                              : DataFile::Open(files, kDataFileName, cat->record_length_, cat->data_);
  if (!result.status.ok()) return result;
  result.status = IndexTree::Open(files, cat->tree_);
  if (!result.status.ok()) return result;
  RecoveryResult recovered = RecoverAtOpen(*cat->tree_, *cat->data_, table);
  cat->damaged_ = recovered.damaged;
  result.disagreed = recovered.damaged || recovered.notes.size() > recovered.ignored_ends;
  cat->tree_->SetSyncEachWrite(true);
  if (finished != StepKind::kNone)
    recovered.notes.insert(recovered.notes.begin(), StepName(finished, true) + " that had been stopped was finished");
  result.warning = Join(recovered.notes);
  return result;
}

std::unique_ptr<FileLock> Catalogue::LockSave() {
  std::unique_ptr<FileLock> lock;
  if (Status locked = LockForSaving(*files_, lock); !locked.ok()) throw FileError(locked);
  return lock;
}

std::string Catalogue::Bytes(const std::string& name) { return ReadWholeFile(*files_, name); }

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
  return r;
}

}  // namespace

StoreResult Catalogue::Add(std::string_view key, const RecordBuffer& record) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  const InsertPlan plan = tree_->PlanInsert(key);
  if (plan.status != IndexStatus::kOk) return Refused(plan.status);
  const std::unique_ptr<FileLock> saving = LockSave();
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
  const std::unique_ptr<FileLock> saving = LockSave();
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
  if (plan.status != IndexStatus::kOk) return Refused(plan.status);
  const std::unique_ptr<FileLock> saving = LockSave();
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
    return r;
  }
  WriteDeletedRecord(old_number);
  return r;
}

StoreResult Catalogue::Delete(std::string_view key, int record_number) {
  if (damaged_) return Refused(IndexStatus::kDamaged);
  const std::unique_ptr<FileLock> saving = LockSave();
  const IndexStatus status = tree_->Delete(key, record_number);
  if (status != IndexStatus::kOk) return Refused(status);
  WriteDeletedRecord(record_number);
  StoreResult r;
  r.record = record_number;
  return r;
}

}  // namespace korvant
