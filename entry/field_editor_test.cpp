/*
 * Runs a fresh field entry in a scripted session and checks the screen during typing, the text
 * Enter returns and a key beyond the width.
 */
#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace korvant {
namespace {

using testing::Session;

// Runs one fresh entry of `width` at row 3, column 11 and keeps its result.
struct EditorSession : ::testing::Test {
  Session s;
  std::string result;
  void StartFresh(int width) {
    // The entry is still waiting for keys when StartFresh returns, so width is captured by value;
    // result is set only once the entry ends.
    s.Start([this, width](Platform& p) {
      p.console.Locate(3, 11);
      FieldEditor editor(p.console);
      result = editor.FreshEntry(width);
    });
  }
};

TEST_F(EditorSession, FreshEntryShowsFillMarksAndEchoes) {
  StartFresh(6);
  EXPECT_EQ(std::string(6, kFillMark), s.Text(3, 11, 6));
  s.Type("ab");
  s.RunUntilWaiting();
  EXPECT_EQ("ab" + std::string(4, kFillMark), s.Text(3, 11, 6));
  EXPECT_EQ(13, s.CursorCol());
  s.Key(keys::kEnter);
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ("ab", result);
}

TEST_F(EditorSession, SeventhKeyInWidthSixSoundsToneAndIsDropped) {
  StartFresh(6);
  s.Type("1234567");
  s.RunUntilWaiting();
  EXPECT_EQ("123456", s.Text(3, 11, 6));
  // The six characters fill columns 11 to 16; 17 is the first cell past the field and must stay
  // blank.
  EXPECT_EQ(' ', s.At(3, 17).ch);
  ASSERT_EQ(1u, s.console().Tones().size());
  EXPECT_EQ((ToneRecord{1500, 1}), s.console().Tones()[0]);
  EXPECT_EQ(17, s.CursorCol());
}

}  // namespace
}  // namespace korvant
