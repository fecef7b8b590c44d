#include "storage/rebuild_step.h"

#include "core/bytes.h"
#include "storage/catalogue_files.h"
#include "storage/save_lock.h"

namespace korvant {

namespace {

constexpr const char* kRebuildLine = "KORVANT REBUILD";
constexpr const char* kImportLine = "KORVANT IMPORT";
constexpr const char* kLastLine = "END";

struct Intent {
  StepKind kind = StepKind::kNone;
  std::vector<std::string> names;  // in order
};

// What the intent file says; FileError when it is not one a rebuild or an
// import wrote (its first and last lines, and only the catalogue's three
// file names between).
Intent ReadIntent(Files& files) {
  const std::string text = ReadWholeFile(files, kIntentFileName);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line without its end: not ours
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const auto refuse = [] {
    throw FileError(kIntentFileName, "not an intent file of a rebuild or an import (remove it if you made it)");
  };
  if (at != text.size() || lines.size() < 2 || lines.back() != kLastLine) refuse();
  Intent intent;
  if (lines.front() == kRebuildLine)
    intent.kind = StepKind::kRebuild;
  else if (lines.front() == kImportLine)
    intent.kind = StepKind::kImport;
  else
    refuse();
  intent.names.assign(lines.begin() + 1, lines.end() - 1);
  for (const std::string& name : intent.names)
    if (name != kDataFileName && name != kIndexFileName && name != kMapFileName) refuse();
  return intent;
}

}  // namespace

std::string StepNoun(StepKind kind) { return kind == StepKind::kImport ? "import" : "rebuild"; }

std::string StepName(StepKind kind, bool capital) {
  const char* article = kind == StepKind::kImport ? (capital ? "An " : "an ") : (capital ? "A " : "a ");
  return article + StepNoun(kind);
}

std::string NewFileName(const std::string& name) { return name + ".NEW"; }

std::string IntentFileText(StepKind kind, const std::vector<std::string>& names) {
  std::string text = std::string(kind == StepKind::kImport ? kImportLine : kRebuildLine) + "\n";
  for (const std::string& name : names) text += name + "\n";
  return text + kLastLine + "\n";
}

bool StepPending(Files& files) { return files.Kind(kIntentFileName) != FileKind::kMissing; }

void RemoveNewFiles(Files& files) {
  for (const char* name : {kDataFileName, kIndexFileName, kMapFileName})
    if (Status removed = files.Remove(NewFileName(name)); !removed.ok()) throw FileError(removed);
}

void WriteStep(Files& files, StepKind kind, const std::vector<NewFile>& new_files, std::unique_ptr<File>& new_data) {
  std::vector<std::string> names;
  for (const NewFile& f : new_files) {
    const std::string temp = NewFileName(f.name);
    std::unique_ptr<File> file;
    if (Status made = files.CreateNew(temp, file); !made.ok()) throw FileError(made);
    if (f.name == kDataFileName) {
      if (Status locked = files.Open(temp, OpenMode::kReadWrite, file, /*lock=*/true); !locked.ok())
        throw FileError(locked);
    }
    file->WriteAt(0, AsBytes(f.bytes));
    file->Sync();
    if (f.name == kDataFileName) new_data = std::move(file);
    names.push_back(f.name);
  }
  // Every new file is whole and on disk: from here on the step is made
  // whole by whoever opens the folder next.
  if (Status written = ReplaceWholeFile(files, kIntentFileName, IntentFileText(kind, names)); !written.ok())
    throw FileError(written);
}

StepKind FinishStep(Files& files) {
  const Intent intent = ReadIntent(files);
  // Each rename is made once: a NAME.NEW that is gone was renamed already.
  for (const std::string& name : intent.names) {
    if (files.Kind(NewFileName(name)) != FileKind::kRegular) continue;
    if (Status renamed = files.Rename(NewFileName(name), name); !renamed.ok()) throw FileError(renamed);
  }
  if (Status removed = files.Remove(kIntentFileName); !removed.ok()) throw FileError(removed);
  return intent.kind;
}

Status OpenDataFinishingStep(Files& files, int record_length, std::unique_ptr<DataFile>& out, StepKind& finished,
                             std::unique_ptr<FileLock>& save_lock) {
  finished = StepKind::kNone;
  // The lock first: a rebuild still running holds it (on the old data file
  // and on the new one), so its step is never finished under it.
  Status status = DataFile::Open(files, kDataFileName, record_length, out);
  if (!status.ok()) return status;
  // Every write from here on, the renames included, is made under the save
  // lock: a reader never sees half of one.
  if (Status locked = LockForSaving(files, save_lock); !locked.ok()) {
    out.reset();
    return locked;
  }
  if (!StepPending(files)) return status;
  // The renames under the old file's lock; then the lock moves to the new one.
  const StepKind kind = FinishStep(files);
  out.reset();
  finished = kind;
  return DataFile::Open(files, kDataFileName, record_length, out);
}

FinishedStepView::FinishedStepView(Files& base) : FilesWrapper(base) {
  if (!StepPending(base)) return;
  const Intent intent = ReadIntent(base);
  pending_ = intent.kind;
  for (const std::string& name : intent.names)
    if (base.Kind(NewFileName(name)) == FileKind::kRegular) replaced_.insert(name);
}

std::string FinishedStepView::Map(const std::string& name) const {
  return replaced_.count(name) ? NewFileName(name) : name;
}

}  // namespace korvant
