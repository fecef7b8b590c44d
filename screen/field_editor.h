// The field line editor: reads one answer in place on the screen, echoing
// cell by cell from the cursor. Characters are only appended at the end and
// removed from the end. Fresh entry and edit entry serve the data-entry
// program; report entry is the report program's member of the family.
// Results: "" (Enter with nothing typed), the back-up signal ("\b", Backspace
// on an empty text), or the typed text (code page 437 bytes 32..126 and
// 128..255, one per character, not padded). A refused character
// (keys::kRefusedCharacter) sounds the error tone, as a key at a full field.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace korvant {

inline constexpr char kFillMark = static_cast<char>(254);
inline const std::string kBackUpSignal = "\b";

inline bool IsBackUp(std::string_view text) { return !text.empty() && text[0] == '\b'; }

// The error tone: 1500 Hz for one tick of the 18.2-per-second clock.
inline void ErrorTone(Console& console) { console.Tone(1500, 1); }

class FieldEditor {
 public:
  explicit FieldEditor(Console& console) : console_(console) {}

  // What Ctrl-T runs in a data-entry entry (the statistics display); the
  // editor puts the cursor back where it was afterwards.
  void SetCtrlT(std::function<void()> handler) { ctrl_t_ = std::move(handler); }
  // Runs `action` once, when the next key arrives in an entry, before the
  // key is acted on (a line shown until the next key).
  void BeforeNextKey(std::function<void()> action) { before_next_key_ = std::move(action); }
  // The report program sets "_"; the data-entry program leaves it empty.
  void SetCursorMarkPattern(std::string pattern) { mark_pattern_ = std::move(pattern); }

  std::string FreshEntry(int width);
  // `current` is the field's value, exactly `width` characters.
  std::string EditEntry(const std::string& current, int width);
  std::string ReportEntry(int width);

 private:
  enum class Member { kFresh, kReport };
  // Polls until a key arrives, drawing the cursor mark at the insertion cell.
  std::string PollKey(int row, int col, int& mark_step);
  // Fresh entry from its step 4, with `first_key` already read (or none);
  // the mark step goes on from `mark_step`.
  std::string Run(Member member, int width, int row, int col, std::string first_key, int mark_step);
  void FillMarks(int row, int col, int width);

  Console& console_;
  std::function<void()> ctrl_t_;
  std::function<void()> before_next_key_;
  std::string mark_pattern_;
};

// The numeric check of the data-entry program: blank, "-", ".", "/" and the
// digits; at most one "." and one "-", the "-" first. Sounds the error tone
// once on the first fault. Returns the valid flag.
bool NumericCheck(Console& console, std::string_view text);
// The report program's variant: a blank is refused too, and the signal is
// the console bell.
bool ReportNumericCheck(Console& console, std::string_view text);

}  // namespace korvant
