#include "screen/field_editor.h"

#include <algorithm>
#include <utility>

#include "core/number.h"
#include "platform/keys.h"

namespace korvant {

namespace {

// A key that types its character: the blank, ASCII's printable characters
// and code page 437's letters, signs and box pieces (128 to 255), which
// names imported from files hold. Deliberately wider than the old
// program's 32 to 126, under which such a record could never be reached by
// Get. Two-character keys start with code 0.
bool IsPrintable(const std::string& key) {
  if (key.size() != 1) return false;
  unsigned char ch = static_cast<unsigned char>(key[0]);
  return ch >= 32 && ch != 127;
}

}  // namespace

void FieldEditor::FillMarks(int row, int col, int width) {
  console_.Locate(row, col);
  console_.Write(std::string(width, kFillMark));
  console_.Locate(row, col);
}

std::string FieldEditor::PollKey(int row, int col, int& mark_step) {
  for (;;) {
    std::string key = console_.ReadKey();
    if (!key.empty()) {
      if (before_next_key_) std::exchange(before_next_key_, nullptr)();
      return key;
    }
    mark_step = mark_step % 5 + 1;
    if (static_cast<int>(mark_pattern_.size()) >= mark_step) {
      console_.Locate(row, col);
      console_.Write(std::string(1, mark_pattern_[mark_step - 1]));
      console_.Locate(row, col);
    }
    console_.Idle();
  }
}

// The keys, first row that fits:
//   Esc (27)                     nothing
//   Ctrl-T (20)                  the statistics display (not in report entry)
//   Backspace (8)                the last character off; on an empty text
//                                the back-up signal, and the entry ends
//   Enter (13)                   a blank on the insertion cell; the entry ends
//   refused character            the error tone; the key is dropped
//   other controls, 127, other
//   two-character keys           nothing
//   32 to 126, 128 to 255,
//   the field full               the error tone; the key is dropped
//   32 to 126, 128 to 255        appended and echoed; one cell each
std::string FieldEditor::Run(Member member, int width, int row, int col, std::string key, int mark_step) {
  const bool report = member == Member::kReport;
  std::string text;
  for (;;) {
    if (key.empty()) key = PollKey(row, col, mark_step);
    const char fill = (report || text.empty() || static_cast<int>(text.size()) == width) ? ' ' : kFillMark;
    if (key == "\x1b") {
      // Esc does nothing.
    } else if (key == "\x14" && !report) {
      int saved_row = console_.CursorRow(), saved_col = console_.CursorCol();
      if (ctrl_t_) ctrl_t_();
      console_.Locate(saved_row, saved_col);
    } else if (key == "\b") {
      if (text.empty()) {
        if (!report) {
          console_.Locate(row, col);
          console_.Write(std::string(1, fill));
        }
        return kBackUpSignal;
      }
      console_.Locate(row, col);
      console_.Write(std::string(1, fill));
      --col;
      console_.Locate(row, col);
      text.pop_back();
    } else if (key == "\r") {
      console_.Locate(row, col);
      console_.Write(" ");
      return text;
    } else if (key == keys::kRefusedCharacter) {
      ErrorTone(console_);  // typed, but no code page 437 character
    } else if (!IsPrintable(key)) {
      // Other control codes, 127 and every other two-character key.
    } else if (static_cast<int>(text.size()) >= width) {
      ErrorTone(console_);
    } else {
      text += key;
      console_.Locate(row, col);
      console_.Write(key);
      ++col;
      console_.Locate(row, col);
    }
    key.clear();
  }
}

std::string FieldEditor::FreshEntry(int width) {
  int row = console_.CursorRow(), col = console_.CursorCol();
  FillMarks(row, col, width);
  return Run(Member::kFresh, width, row, col, {}, 0);
}

std::string FieldEditor::EditEntry(const std::string& current, int width) {
  if (current == std::string(width, ' ')) return FreshEntry(width);
  int row = console_.CursorRow(), col = console_.CursorCol();
  console_.Write(current);
  console_.Locate(row, col);
  int mark_step = 0;
  std::string key = PollKey(row, col, mark_step);
  if (key == "\r") {
    console_.Locate(row, col);
    console_.Write(" ");
    return current;
  }
  // Any other first key clears the field and counts as typed into it.
  FillMarks(row, col, width);
  return Run(Member::kFresh, width, row, col, std::move(key), mark_step);
}

std::string FieldEditor::ReportEntry(int width) {
  int row = console_.CursorRow(), col = console_.CursorCol();
  console_.Locate(std::nullopt, std::nullopt, false);
  return Run(Member::kReport, width, row, col, {}, 0);
}

bool NumericCheck(Console& console, std::string_view text) {
  if (IsNumericText(text, true)) return true;
  ErrorTone(console);
  return false;
}

bool ReportNumericCheck(Console& console, std::string_view text) {
  if (IsNumericText(text, false)) return true;
  console.Write("\a");
  return false;
}

}  // namespace korvant
