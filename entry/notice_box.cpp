/*
 * Builds the framed help text once as eight ready-made rows, then paints them on the screen with
 * the key hint below, notes that the notice has been shown and beeps, leaving the wait for a key
 * to the caller.
 */
#include "entry/notice_box.h"

#include "entry/data_entry.h"
#include "entry/messages.h"

namespace korvant {

namespace {

// Code page 437 frame bytes.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kVertical = '\xBA';

// The help inside the frame: 37 characters each.
constexpr std::array<const char*, 6> kNoticeLines = {
    " KORVANT keeps a catalogue of your   ", " programs, one record for each.      ",
    " Enter accepts a field. Backspace    ", " backs up a field; in the Program    ",
    " field it leaves the form unsaved.   ", " Ctrl-T shows the file statistics.   ",
};

}  // namespace

const std::array<std::string, 8>& NoticeBoxRows() {
  static const std::array<std::string, 8> rows = [] {
    std::array<std::string, 8> r;
    r[0] = kTopLeft + std::string(kNoticeWidth - 2, kDouble) + kTopRight;
    // The std::string conversion is needed: a char added to a plain const char* would move the
    // pointer instead of joining the text.
    for (size_t i = 0; i < kNoticeLines.size(); ++i) r[i + 1] = kVertical + std::string(kNoticeLines[i]) + kVertical;
    r[7] = kBottomLeft + std::string(kNoticeWidth - 2, kDouble) + kBottomRight;
    return r;
  }();
  return rows;
}

void DataEntry::ShowNoticeBox() {
  console_.SetColours(14, 12);
  // The eight rows fill screen rows 15 to 22, which leaves row 23 for the key hint.
  int row = kNoticeTopRow;
  for (const std::string& text : NoticeBoxRows()) {
    console_.Locate(row++, kNoticeCol);
    console_.WriteLine(text);
  }
  console_.SetColours(14, 1, 1);
  console_.Locate(23, kNoticeCol);
  console_.WriteLine(messages::kStrikeAnyKey);
  notice_shown_ = true;
  console_.Beep();
}

}  // namespace korvant
