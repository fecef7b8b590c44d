#include "storage/rebuild_step.h"

#include "storage/catalogue_files.h"

namespace korvant {

namespace {

constexpr const char* kFirstLine = "KORVANT REBUILD";
constexpr const char* kLastLine = "END";

// A rebuild writes its step's files as regular files, so a link (looked at
// as itself, never followed) or a pipe, a device or a folder under one of
// their names was put there by someone else: FileError, and the step is
// left alone. A missing name passes.
void RefuseUnlessRegular(Files& files, const std::string& name) {
  const char* what = nullptr;
  if (files.IsLink(name))
    what = "a symbolic link";
  else if (const FileKind kind = files.Kind(name); kind != FileKind::kRegular && kind != FileKind::kMissing)
    what = "not a regular file";
  if (what)
    throw FileError(name,
                    std::string(what) + ", so no rebuild wrote it: nothing was renamed (remove it if you made it)");
}

// The names the intent file lists, in order; FileError when it is not one
// a rebuild wrote (a regular file, its first and last lines, and only the
// catalogue's three file names between) or when a NAME.NEW it names is
// not a regular file: all checked before anything is renamed.
std::vector<std::string> ReadIntent(Files& files) {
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
    throw FileError(kIntentFileName, "not an intent file of a rebuild (remove it if you made it)");
  };
  if (at != text.size() || lines.size() < 2 || lines.front() != kFirstLine || lines.back() != kLastLine) refuse();
  std::vector<std::string> names(lines.begin() + 1, lines.end() - 1);
  for (const std::string& name : names)
    if (name != kDataFileName && name != kIndexFileName && name != kMapFileName) refuse();
  for (const std::string& name : names) RefuseUnlessRegular(files, NewFileName(name));
  return names;
}

}  // namespace

std::string NewFileName(const std::string& name) { return name + ".NEW"; }

std::string IntentFileText(const std::vector<std::string>& names) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const std::string& name : names) text += name + "\n";
  return text + kLastLine + "\n";
}

bool StepPending(Files& files) {
  return files.Kind(kIntentFileName) != FileKind::kMissing || files.IsLink(kIntentFileName);
}

void FinishStep(Files& files) {
  // Each rename is made once: a NAME.NEW that is gone was renamed already.
  for (const std::string& name : ReadIntent(files)) {
    if (files.Kind(NewFileName(name)) != FileKind::kRegular) continue;
    if (Status renamed = files.Rename(NewFileName(name), name); !renamed.ok()) throw FileError(renamed);
  }
  if (Status removed = files.Remove(kIntentFileName); !removed.ok()) throw FileError(removed);
}

Status OpenDataFinishingStep(Files& files, int record_length, std::unique_ptr<DataFile>& out, bool& finished) {
  finished = false;
  // The lock first: a rebuild still running holds it (on the old data file
  // and on the new one), so its step is never finished under it.
  Status status = DataFile::Open(files, kDataFileName, record_length, out);
  if (!status.ok() || !StepPending(files)) return status;
  // The renames under the old file's lock; then the lock moves to the new one.
  FinishStep(files);
  out.reset();
  finished = true;
  return DataFile::Open(files, kDataFileName, record_length, out);
}

FinishedStepView::FinishedStepView(Files& base) : FilesWrapper(base) {
  if (!StepPending(base)) return;
  pending_ = true;
  for (const std::string& name : ReadIntent(base))
    if (base.Kind(NewFileName(name)) == FileKind::kRegular) replaced_.insert(name);
}

std::string FinishedStepView::Map(const std::string& name) const {
  return replaced_.count(name) ? NewFileName(name) : name;
}

}  // namespace korvant
