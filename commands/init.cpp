#include "commands/init.h"

#include <cstdint>
#include <memory>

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

// Puts `bytes` at `target` where the name is free: written under a
// temporary name and linked into place, so that a stopped init leaves the
// whole text or none. A name taken in the meantime is kept, never written
// over. "" when done.
std::string PlaceText(CommandEnv& env, const std::string& target, const std::string& bytes, bool* kept) {
  bool placed = false;
  // Said of USR.SCR, not of its temporary.
  if (Status made = PlaceNewFile(env.files, target, bytes, placed); !made.ok()) return made.About(target).ForStderr();
  *kept = !placed;
  if (!placed && env.files.Kind(target) == FileKind::kMissing) return Status::System(target, "File exists").ForStderr();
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
    const FileKind folder_kind = folder.empty() ? FileKind::kFolder : env.files.Kind(folder);
    if (folder_kind != FileKind::kFolder && folder_kind != FileKind::kMissing) {
      SayError(env, folder + ": not a folder");
      return kNotReady;
    }
    const std::string target =
        folder.empty() ? kStartUpText : (folder.back() == '/' ? folder : folder + "/") + kStartUpText;
    bool kept = folder_kind == FileKind::kFolder && env.files.Kind(target) != FileKind::kMissing;
    if (!kept) {
      // The text to copy first: without one nothing is made, not even the
      // folder.
      std::string bytes, none;
      if (Status read = ReadShippedText(env, bytes, none); !read.ok() || !none.empty()) {
        SayError(env, read.ok() ? none : read.ForStderr());
        return kNotReady;
      }
      if (!folder.empty() && !MakeReadyFolder(env, folder)) {
        SayError(env, folder + ": not a folder");
        return kNotReady;
      }
      if (std::string why = PlaceText(env, target, bytes, &kept); !why.empty()) {
        SayError(env, why);
        return kNotReady;
      }
    }
    // An init stopped just after its link leaves its temporary behind.
    if (kept && env.files.Kind(TemporaryName(target)) == FileKind::kRegular)
      (void)env.files.Remove(TemporaryName(target));
    env.streams.Out(std::string(kept ? "kept " : "copied ") + kStartUpText + "\n");
    return kExitDone;
  } catch (const FileError& e) {
    SayError(env, e.what());
    return kNotReady;
  }
}

}  // namespace korvant
