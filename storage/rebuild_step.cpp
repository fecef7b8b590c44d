#include "storage/rebuild_step.h"

#include "core/bytes.h"
#include "storage/catalogue_files.h"
#include "storage/save_lock.h"

namespace korvant {

namespace {

constexpr const char* kRebuildLine = "KORVANT REBUILD";
constexpr const char* kImportLine = "KORVANT IMPORT";
constexpr const char* kLastLine = "END";

// A rebuild or an import writes its step's files as regular files, so a
// link (looked at as itself, never followed) or a pipe, a device or a
// folder under one of their names was put there by someone else:
// FileError, and the step is left alone. A missing name passes.
void RefuseUnlessRegular(Files& files, const std::string& name) {
  const char* what = nullptr;
  if (files.IsLink(name))
    what = "a symbolic link";
  else if (const FileKind kind = files.Kind(name); kind != FileKind::kRegular && kind != FileKind::kMissing)
    what = "not a regular file";
  if (what)
    throw FileError(
        name, std::string(what) + ", so no rebuild or import wrote it: nothing was renamed (remove it if you made it)");
}

struct Intent {
  StepKind kind = StepKind::kNone;
  std::vector<std::string> names;  // in order
};

// What the intent file says; FileError when it is not one a rebuild or an
// import wrote (a regular file, its first and last lines, and only the
// catalogue's three file names between) or when a NAME.NEW it names is
// not a regular file: all checked before anything is renamed.
Intent ReadIntent(Files& files) {
  RefuseUnlessRegular(files, kIntentFileName);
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
  for (const std::string& name : intent.names) RefuseUnlessRegular(files, NewFileName(name));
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

bool StepPending(Files& files) {
  return files.Kind(kIntentFileName) != FileKind::kMissing || files.IsLink(kIntentFileName);
}

void RemoveNewFiles(Files& files) {
  for (const char* name : {kDataFileName, kIndexFileName, kMapFileName})
    if (Status removed = files.Remove(NewFileName(name)); !removed.ok()) throw FileError(removed);
}

Status WriteStep(Files& files, StepKind kind, const std::vector<NewFile>& new_files,
                 const std::vector<std::string>& by_rename, std::unique_ptr<File>& new_data) {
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
  // A file too long for its format is unusable as it is: renamed to its
  // backup only now, so that a stop before leaves it in place, and a stop
  // after leaves the folder without it, as the open makes it anew.
  for (const std::string& name : by_rename) {
    if (Status renamed = files.Rename(name, name + ".BAK"); !renamed.ok()) throw FileError(renamed);
  }
  // Every new file is whole and on disk: from here on the step is made
  // whole by whoever opens the folder next.
  Status written = ReplaceWholeFile(files, kIntentFileName, IntentFileText(kind, names));
  // In place, only its folder unsynced: the step stands, new files and all.
  if (!written.ok() && written.kind() != Status::Kind::kNotSynced) throw FileError(written);
  return written;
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
