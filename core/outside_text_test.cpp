/*
 * Runs one table of texts through both escaping functions and compares each result with its own
 * expected form. The same table then serves to check that the standard error form survives a
 * second pass. Code point names and the edges of the control ranges are tested apart.
 */
#include "core/outside_text.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

// One input with its two expected results; `what` labels the row in a failure. The texts are
// std::string so that one can hold a NUL, which needs the explicit length given in its row.
struct Case {
  const char* what;
  std::string text;
  std::string stderr_form;
  std::string screen_form;
};

// The screen form is code page 437 bytes: 0x82 is é, 0xCD is ═.
const Case kCases[] = {
    {"plain", "in.csv: Program", "in.csv: Program", "in.csv: Program"},
    {"a title and a clear screen", "\x1B]2;title\x07\x1B[2J", "U+001B]2;titleU+0007U+001B[2J",
     "U+001B]2;titleU+0007U+001B[2J"},
    {"C0 line ends and a tab", "a\r\nb\tc", "aU+000DU+000AbU+0009c", "aU+000DU+000AbU+0009c"},
    {"NUL and DEL", std::string("a\0b\x7F", 4), "aU+0000bU+007F", "aU+0000bU+007F"},
    {"C1 CSI and NEL",
     "x\xC2\x9B"
     "2J\xC2\x85",
     "xU+009B2JU+0085", "xU+009B2JU+0085"},
    {"letters and box lines", "Caf\xC3\xA9 \xE2\x95\x90", "Caf\xC3\xA9 \xE2\x95\x90", "Caf\x82 \xCD"},
    {"outside code page 437", "\xE2\x82\xAC 5", "\xE2\x82\xAC 5", "U+20AC 5"},
    {"a glyph of a control code", "\xE2\x99\xAA \xE2\x80\xA2", "\xE2\x99\xAA \xE2\x80\xA2", "U+266A U+2022"},
    {"bytes that are not UTF-8", "caf\xE9 \x9B[2J \xC3", "caf\\xE9 \\x9B[2J \\xC3", "caf\\xE9 \\x9B[2J \\xC3"},
};

TEST(OutsideText, ControlCharactersAndStrayBytesAreNamedNeverRaw) {
  for (const Case& c : kCases) {
    EXPECT_EQ(c.stderr_form, OutsideText(c.text)) << c.what;
    EXPECT_EQ(c.screen_form, OutsideTextOnScreen(c.text)) << c.what;
  }
}

// Names such as U+001B and \xE9 are themselves printable ASCII, so a second pass has nothing to
// replace. This does not hold for the screen form: its byte 0x82 for é is not UTF-8 and would
// become \x82.
TEST(OutsideText, ItsFormIsShownAgainUnchanged) {
  for (const Case& c : kCases) EXPECT_EQ(c.stderr_form, OutsideText(c.stderr_form)) << c.what;
}

TEST(OutsideText, CodePointNames) {
  EXPECT_EQ("U+0009", CodePointName(9));
  EXPECT_EQ("U+009B", CodePointName(0x9B));
  // Four digits are a minimum, not a fixed width.
  EXPECT_EQ("U+1F600", CodePointName(0x1F600));
  EXPECT_TRUE(IsControlCharacter(0x9F));
  // U+00A0 is the first code point after C1, so it guards the upper edge of the range.
  EXPECT_FALSE(IsControlCharacter(0xA0));
  EXPECT_FALSE(IsControlCharacter(' '));
}

}  // namespace
}  // namespace korvant
