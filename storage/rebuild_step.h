// The last step of a rebuild or an import: the new files, written whole and
// synced under temporary names (NAME.NEW), take the places of the old ones
// by renames. Two or three renames cannot be made in one step, so the
// command first writes the intent file KORVANT.INT naming them (synced,
// renamed into place) and removes it after the last rename; whoever opens
// the folder next and finds it makes the remaining renames before anything
// else, so a kill at any moment leaves either the old catalogue or the new
// one. Format and rule: doc/files.md, "The intent file".
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/data_file.h"

namespace korvant {

inline constexpr const char* kIntentFileName = "KORVANT.INT";

// Whose step it is: the intent file's first line names it.
enum class StepKind { kNone, kRebuild, kImport };

// "rebuild", "import": how the messages about a step name it; StepName
// with its article ("a rebuild", "an import"; "A rebuild" when `capital`).
std::string StepNoun(StepKind kind);
std::string StepName(StepKind kind, bool capital = false);

// The temporary name a rebuild or an import writes `name` under.
std::string NewFileName(const std::string& name);

// The intent file's bytes for renaming NAME.NEW over NAME for each name.
std::string IntentFileText(StepKind kind, const std::vector<std::string>& names);

// True when an intent file is there, that is a step stopped among its
// renames.
bool StepPending(Files& files);

// A file a step puts in place: its name and its new bytes.
struct NewFile {
  std::string name;
  std::string bytes;
};

// Removes the NAME.NEW of each of the catalogue's three files, left by a
// step stopped before its intent file (nothing reads them). Throws
// FileError.
void RemoveNewFiles(Files& files);

// Writes each file whole under NAME.NEW (made new, never through a link)
// and syncs it, renames each of `by_rename` (a file too long for its
// format, kept so rather than read whole) to NAME.BAK, then writes the
// intent file naming the new files, in that order (synced, renamed into
// place): from then on the step is made whole by whoever opens the folder
// next. A new data file is held in `new_data` with its lock from its
// creation on, so that once renamed no one opens it before the step's
// command has ended. Throws FileError; the caller removes the NAME.NEW
// files then. Returns kNotSynced when the intent file is in place and only
// its folder could not be synced: the step stands, for the next open to
// finish.
Status WriteStep(Files& files, StepKind kind, const std::vector<NewFile>& new_files,
                 const std::vector<std::string>& by_rename, std::unique_ptr<File>& new_data);

// Makes the renames the intent file names whose NAME.NEW is still there,
// then removes the intent file; returns whose step it was. Throws FileError
// on a system failure, an intent file that no rebuild or import wrote, or
// an intent file or NAME.NEW that is not a regular file (a link, looked at
// without following it, a pipe, a device, a folder): the step is then left
// alone, nothing renamed.
StepKind FinishStep(Files& files);

// Opens the data file with its exclusive lock (DataFile::Open) and takes
// the save lock (storage/save_lock.h), handed back in `save_lock` for the
// caller's writes; when a stopped step is pending, finishes it first and
// opens the new data file. `finished` says whose step it finished (kNone:
// none).
Status OpenDataFinishingStep(Files& files, int record_length, std::unique_ptr<DataFile>& out, StepKind& finished,
                             std::unique_ptr<FileLock>& save_lock);

// The folder as it is once a pending step is finished, for the readers that
// may not rename anything: NAME opens NAME.NEW while the intent file names
// it and NAME.NEW is there. Everything else goes to the folder underneath.
class FinishedStepView : public FilesWrapper {
 public:
  // Reads the intent file, if any (throws FileError as FinishStep does).
  explicit FinishedStepView(Files& base);
  bool Pending() const { return pending_ != StepKind::kNone; }
  StepKind PendingKind() const { return pending_; }

  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock = false) override {
    return base().Open(Map(name), mode, out, lock);
  }
  bool Exists(const std::string& name) override { return base().Exists(Map(name)); }
  Status Remove(const std::string& name) override { return base().Remove(Map(name)); }
  Status Rename(const std::string& from, const std::string& to) override { return base().Rename(Map(from), Map(to)); }
  FileKind Kind(const std::string& name) override { return base().Kind(Map(name)); }
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override {
    return base().CreateNew(Map(name), out);
  }
  bool LinkNew(const std::string& from, const std::string& to) override { return base().LinkNew(Map(from), Map(to)); }
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override {
    return base().OpenShared(Map(name), out);
  }
  bool IsLink(const std::string& name) override { return base().IsLink(Map(name)); }
  Status WriteInPlace(const std::string& name, std::string_view bytes) override {
    return base().WriteInPlace(Map(name), bytes);
  }

 private:
  std::string Map(const std::string& name) const;
  StepKind pending_ = StepKind::kNone;
  std::set<std::string> replaced_;  // names whose NAME.NEW stands in for them
};

}  // namespace korvant
