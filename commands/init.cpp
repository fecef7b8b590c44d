#include "commands/init.h"

#include <cstdint>
#include <memory>

#include "core/bytes.h"
#include "core/outside_text.h"
#include "platform/input.h"
#include "platform/shipped.h"

namespace korvant {

namespace {

constexpr const char* kStartUpText = "USR.SCR";

// The shipped start-up text, or why there is none: a file that cannot be
// read, or `none` with the places looked at.
Status ReadShippedText(CommandEnv& env, std::string& bytes, std::string& none) {
  const std::vector<std::string> places = ShippedDataFiles(env.program, kStartUpText);
  for (const std::string& place : places) {
    if (env.files.Kind(place) != FileKind::kRegular) continue;
    std::unique_ptr<InputFile> source;
    if (Status opened = InputFile::Open(env.files, place, source); !opened.ok()) return opened;
    const int64_t length = source->Length();
    if (Status read = source->ReadToEnd(bytes); !read.ok()) return read;
    if (static_cast<int64_t>(bytes.size()) != length) return Status::System(place, "it changed while being read");
    return {};
  }
  none = "no start-up text ships with this korvant";
  if (!places.empty()) none += " (looked for " + places.front() + ")";
  return {};
}

// Copies the shipped text to `target`, which must be a new file: a name
// taken in the meantime is kept, never written over. "" when done.
std::string CopyShippedText(CommandEnv& env, const std::string& target, bool* kept) {
  std::string bytes, none;
  if (Status read = ReadShippedText(env, bytes, none); !read.ok()) return read.ForStderr();
  if (!none.empty()) return none;
  std::unique_ptr<File> made;
  if (Status created = env.files.CreateNew(target, made); !created.ok()) {
    if (env.files.Kind(target) != FileKind::kMissing) {
      *kept = true;
      return {};
    }
    return created.ForStderr();
  }
  try {
    made->WriteAt(0, AsBytes(bytes));
    made->Sync();
  } catch (const FileError& e) {
    // Only the file made here is removed: a half-copied text is no start-up text.
    made.reset();
    if (Status removed = env.files.Remove(target); !removed.ok()) throw FileError(removed);
    return e.status().ForStderr();
  }
  return {};
}

// The folder is there, made here if it was missing; false when DIR names
// something else.
bool MakeReadyFolder(CommandEnv& env, const std::string& folder) {
  switch (env.files.Kind(folder)) {
    case FileKind::kFolder:
      return true;
    case FileKind::kMissing:
      if (env.files.MakeFolder(folder)) {
        env.streams.Out("created " + OutsideText(folder) + "\n");
        return true;
      }
      return env.files.Kind(folder) == FileKind::kFolder;  // made by another meanwhile
    default:
      return false;
  }
}

}  // namespace

int RunInit(CommandEnv& env, const std::string& folder) {
  constexpr int kNotReady = kExitDataFault;  // 1: the folder could not be made ready
  try {
    // The current folder is there by definition.
    if (!folder.empty() && !MakeReadyFolder(env, folder)) {
      SayError(env, folder + ": not a folder");
      return kNotReady;
    }
    const std::string target =
        folder.empty() ? kStartUpText : (folder.back() == '/' ? folder : folder + "/") + kStartUpText;
    bool kept = env.files.Kind(target) != FileKind::kMissing;
    if (!kept) {
      if (std::string why = CopyShippedText(env, target, &kept); !why.empty()) {
        SayError(env, why);
        return kNotReady;
      }
    }
    env.streams.Out(std::string(kept ? "kept " : "copied ") + kStartUpText + "\n");
    return kExitDone;
  } catch (const FileError& e) {
    SayError(env, e.what());
    return kNotReady;
  }
}

}  // namespace korvant
