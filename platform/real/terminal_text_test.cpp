// The plain terminal's text and the screen written there before a child
// program runs, as exact bytes; and the one cell look both renderers use.
#include "platform/real/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/real/plain_screen.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {
namespace {

TEST(TerminalText, ControlCodesAreGlyphsOnTheScreenAndActInTypedText) {
  // The same bytes run under both settings: 7, 9, 10 and 13 become glyphs in one and pass
  // unchanged in the other, while 12 is a glyph in both. Literals are split after \x07 because a
  // following b would be read as another hex digit, and the ones with zero bytes need their length
  // given.
  struct Case {
    std::string cp437;
    bool utf8;
    Controls controls;
    std::string expected;
  } cases[] = {
      {"a\x07"
       "b\tc\r\n",
       true, Controls::kGlyphs, "a\u2022b\u25CBc\u266A\u25D9"},
      {"a\x07"
       "b\tc\r\n",
       true, Controls::kConsole,
       "a\x07"
       "b\tc\r\n"},
      {"\x08\x0c\x01", true, Controls::kConsole, "\x08\u2640\u263A"},
      {"\x08\x0c\x01", true, Controls::kGlyphs, "\u25D8\u2640\u263A"},
      {std::string("\x00|\x00", 3), true, Controls::kGlyphs, " | "},
      {std::string("\x00|\x00", 3), true, Controls::kConsole, " | "},
      {"\xC9\xCD\xBB\x7f\xE1", true, Controls::kGlyphs, "\u2554\u2550\u2557\u2302\u00DF"},
      {"\xC9\xCD\xBB\x7f\xE1", false, Controls::kGlyphs, "+=+^B"},
      {"x\r\n\x04", false, Controls::kConsole, "x\r\n*"},
      {"x\r\n\x04", false, Controls::kGlyphs, "xd#*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, TerminalText(c.cp437, c.utf8, c.controls))
        << c.cp437 << (c.utf8 ? " utf8" : " ascii") << (c.controls == Controls::kConsole ? " console" : " glyphs");
  }
}

TEST(TerminalText, TypedTextComesBackAsCodePage437) {
  // The é arrives as two bytes, is decoded to U+00E9 and leaves as the single code 0x82.
  EXPECT_EQ("Caf\x82 \xC9", FromTerminalText("Caf\u00E9 \u2554", true));
  EXPECT_EQ("ab", FromTerminalText("a\u4E2Db", true));  // not in code page 437: dropped
  EXPECT_EQ("ab", FromTerminalText("a\xE9"
                                   "b",
                                   false));  // no UTF-8: only ASCII is kept
}

TEST(CellLook, GlyphAndColoursOfACell) {
  EXPECT_EQ(U' ', LookOf(Cell{0, 7, 0}, 16).glyph);
  EXPECT_EQ(U'\u2666', LookOf(Cell{4, 7, 0}, 16).glyph);
  // DOS 1 is ANSI 4 at either depth; bright white stays 15 with 256 colours and turns into bold 7
  // with 8.
  EXPECT_EQ((TerminalColours{15, 4, false}), LookOf(Cell{'A', 15, 1}, 256).colours);
  EXPECT_EQ((TerminalColours{7, 4, true}), LookOf(Cell{'A', 15, 1}, 8).colours);
}

TEST(PlainScreen, TheScreenIsWrittenRowByRowWithTheCursorWhereItWas) {
  Screen screen;
  // Colours apply to later writes only, so just the three cells written next are 14 on 1; the
  // other 77 of the row keep the 7 on 0 they were cleared with.
  screen.SetColours(14, 1);
  screen.Write("Hi\x04");
  screen.SetColours(7, 0);
  screen.Locate(2, 1);
  screen.Write("\xC4");
  screen.Locate(12, 34);
  std::string out = PlainScreen(screen, true);

  // DOS 14 is ANSI 11, sent as 90 + 3, and DOS 1 is ANSI 4, sent as 40 + 4. A colour sequence is
  // expected only where the colours change, so none follows after the first row.
  std::string expected = "\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[93;44mHi\u2666\x1b[37;40m" + std::string(77, ' ') +
                         "\x1b[2;1H\u2500" + std::string(79, ' ');
  for (int row = 3; row <= 24; ++row) expected += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  expected += "\x1b[25;1H" + std::string(79, ' ');  // the last cell would scroll
  expected += "\x1b[0m\x1b[12;34H";
  EXPECT_EQ(expected, out);
}

TEST(PlainScreen, WithoutUtf8TheGlyphsAreAsciiStandIns) {
  Screen screen;
  screen.Write("\xC9\x04");
  std::string out = PlainScreen(screen, false);
  // The five sequences take 4, 3, 4, 6 and 8 bytes, 25 together, which leaves four characters of
  // the row.
  EXPECT_EQ("\x1b[0m\x1b[H\x1b[2J\x1b[1;1H\x1b[37;40m+*  ", out.substr(0, 29));
}

}  // namespace
}  // namespace korvant
