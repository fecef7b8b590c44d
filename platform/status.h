// What a call on a file comes back with: done, or why not, as one value
// (LevelDB's Status): the kind of failure, the file it is about, and the
// words after the file name. Every layer passes it up as it is, and the
// program that shows it words it in one of two ways:
//
//   kind          stderr line and status line: "FILE: " and then
//   ------------  -------------------------------------------------------------
//   kMissing      No such file or directory
//   kInUse        the catalogue is in use (korvant is running on this folder)
//                 and on a stderr line also "; try again when it has ended"
//   kNotRegular   not a regular file (a pipe, a device or a folder)
//   kTooLarge     the size and the limit, as the one who refused it says them
//                 ("5000 bytes, too long for a command file")
//   kSystem       the system's words ("Permission denied")
//   kNotSynced    in place, but its folder could not be synced: and the
//                 system's words (a rename or link was made, and a power
//                 cut may still undo it)
//
// A stderr line is given as it is (the program puts "korvant: " before it),
// the file name and the words with their control characters in the U+XXXX
// form (core/outside_text.h); a status line is fitted to its width: one line
// in the screen's form of the same rule, the file name shortened from its
// start first ("...") and then the words cut at the end.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace korvant {

class [[nodiscard]] Status {
 public:
  enum class Kind { kOk, kMissing, kInUse, kNotRegular, kTooLarge, kSystem, kNotSynced };

  Status() = default;  // done
  static Status Missing(std::string file);
  static Status InUse(std::string file);
  static Status NotRegular(std::string file);
  // `what`: the size and the limit it passes.
  static Status TooLarge(std::string file, std::string what);
  static Status System(std::string file, std::string words);
  // `file` was renamed or linked into place, but the folder's sync after it
  // failed with the system's `words`.
  static Status NotSynced(std::string file, const std::string& words);

  // The same failure said of `file` (a temporary's said of the name the
  // user gave).
  Status About(std::string file) const { return Status(kind_, std::move(file), reason_); }

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  // The words after the file name: the system's own for kSystem, those of
  // the table above for the other kinds ("" when ok).
  const std::string& reason() const { return reason_; }

  std::string ForStderr() const;
  std::string ForStatusLine(size_t width) const;

 private:
  Status(Kind kind, std::string file, std::string reason)
      : kind_(kind), file_(std::move(file)), reason_(std::move(reason)) {}
  Kind kind_ = Kind::kOk;
  std::string file_;
  std::string reason_;
};

}  // namespace korvant
