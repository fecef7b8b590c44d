#include "platform/status.h"

#include <string_view>

#include "core/outside_text.h"

namespace korvant {

namespace {

// The kinds' words, in one place (the table in status.h).
constexpr const char* kMissingWords = "No such file or directory";
constexpr const char* kInUseWords = "the catalogue is in use (korvant is running on this folder)";
constexpr const char* kInUseAdvice = "; try again when it has ended";
constexpr const char* kNotRegularWords = "not a regular file (a pipe, a device or a folder)";
constexpr const char* kNotSyncedWords = "in place, but its folder could not be synced: ";

constexpr std::string_view kCut = "...";

// One line for the screen: up to the first line end, its control
// characters named (core/outside_text.h).
std::string OneScreenLine(std::string_view text) {
  return OutsideTextOnScreen(text.substr(0, text.find_first_of("\r\n")));
}

}  // namespace

Status Status::Missing(std::string file) { return Status(Kind::kMissing, std::move(file), kMissingWords); }
Status Status::InUse(std::string file) { return Status(Kind::kInUse, std::move(file), kInUseWords); }
Status Status::NotRegular(std::string file) { return Status(Kind::kNotRegular, std::move(file), kNotRegularWords); }
Status Status::TooLarge(std::string file, std::string what) {
  return Status(Kind::kTooLarge, std::move(file), std::move(what));
}
Status Status::System(std::string file, std::string words) {
  return Status(Kind::kSystem, std::move(file), std::move(words));
}

Status Status::NotSynced(std::string file, const std::string& words) {
  return Status(Kind::kNotSynced, std::move(file), kNotSyncedWords + words);
}

std::string Status::ForStderr() const {
  if (ok()) return {};
  // A file name and the system's words come from outside: never raw.
  std::string line = file_.empty() ? OutsideText(reason_) : OutsideText(file_) + ": " + OutsideText(reason_);
  if (kind_ == Kind::kInUse) line += kInUseAdvice;
  return line;
}

std::string Status::ForStatusLine(size_t width) const {
  if (ok()) return {};
  const std::string words = OneScreenLine(reason_);
  std::string file = OneScreenLine(file_);
  // The end of a long name is what tells it apart: "...ts/LPT1.PRN".
  const size_t room = width > words.size() + 2 ? width - words.size() - 2 : 0;
  if (file.size() > room)
    file = room > kCut.size() ? std::string(kCut) + file.substr(file.size() - (room - kCut.size())) : "";
  std::string line = file.empty() ? words : file + ": " + words;
  if (line.size() > width) line.resize(width);
  return line;
}

}  // namespace korvant
