#include "commands/init.h"

#include <cstdint>
#include <span>

#include "platform/shipped.h"

namespace korvant {

namespace {

constexpr const char* kStartUpText = "USR.SCR";

// The shipped start-up text, or why there is none.
bool ReadShippedText(CommandEnv& env, std::string* bytes, std::string* why) {
  const std::vector<std::string> places = ShippedDataFiles(env.program, kStartUpText);
  for (const std::string& place : places) {
    if (env.files.Kind(place) != FileKind::kRegular) continue;
    OpenResult source = env.files.Open(place, OpenMode::kReadOnly);
    if (source.status != OpenStatus::kOk) {
      *why = "cannot read " + place + ": " + source.message;
      return false;
    }
    bytes->assign(static_cast<size_t>(source.file->Length()), '\0');
    std::span<uint8_t> into(reinterpret_cast<uint8_t*>(bytes->data()), bytes->size());
    if (source.file->ReadAt(0, into) != bytes->size()) {
      *why = "cannot read " + place + ": it changed while being read";
      return false;
    }
    return true;
  }
  *why = "no start-up text ships with this korvant";
  if (!places.empty()) *why += " (looked for " + places.front() + ")";
  return false;
}

// Copies the shipped text to `target`, which must be a new file: a name
// taken in the meantime is kept, never written over. "" when done.
std::string CopyShippedText(CommandEnv& env, const std::string& target, bool* kept) {
  std::string bytes, why;
  if (!ReadShippedText(env, &bytes, &why)) return why;
  OpenResult made = env.files.CreateNew(target);
  if (made.status != OpenStatus::kOk) {
    if (env.files.Kind(target) != FileKind::kMissing) {
      *kept = true;
      return {};
    }
    return "cannot create " + target + ": " + made.message;
  }
  try {
    made.file->WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    made.file->Sync();
  } catch (const FileError& e) {
    // Only the file made here is removed: a half-copied text is no start-up text.
    made.file.reset();
    env.files.Remove(target);
    return "cannot write " + target + ": " + e.reason();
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
        env.streams.Out("created " + folder + "\n");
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
