#include "core/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

namespace korvant::cp437 {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughItsOwnGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 0; code < 256; ++code) {
    char32_t glyph = ToUnicode(static_cast<uint8_t>(code));
    glyphs.insert(glyph);
    auto back = FromUnicode(glyph);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(code, *back) << "code " << code;
  }
  EXPECT_EQ(256u, glyphs.size());
}

TEST(Cp437, ControlCodesAndHighCodesAreGlyphs) {
  struct Case {
    uint8_t code;
    char32_t glyph;
  } cases[] = {
      {1, 0x263A},   {4, 0x2666},   {7, 0x2022},   {13, 0x266A},  {26, 0x2192},  {31, 0x25BC},
      {'A', 'A'},    {127, 0x2302}, {128, 0x00C7}, {179, 0x2502}, {186, 0x2551}, {196, 0x2500},
      {199, 0x255F}, {201, 0x2554}, {205, 0x2550}, {225, 0x00DF}, {254, 0x25A0}, {255, 0x00A0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.glyph, ToUnicode(c.code)) << "code " << int(c.code);
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  EXPECT_FALSE(FromUnicode(0x20AC).has_value());  // euro sign
  EXPECT_FALSE(FromUnicode(0x4E00).has_value());
  EXPECT_EQ(0x82, FromUnicode(0x00E9));  // é
  EXPECT_EQ(27, FromUnicode(27));        // ASCII controls stay themselves
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    char c = ToAscii(static_cast<uint8_t>(code));
    EXPECT_TRUE(c >= 32 && c <= 126) << "code " << code;
  }
  EXPECT_EQ('+', ToAscii(201));
  EXPECT_EQ('|', ToAscii(186));
  EXPECT_EQ('x', ToAscii('x'));
}

TEST(Cp437, Utf8Encoding) {
  struct Case {
    char32_t cp;
    std::string utf8;
  } cases[] = {{'A', "A"}, {0xE9, "\xC3\xA9"}, {0x2554, "\xE2\x95\x94"}, {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const auto& c : cases) {
    std::string out;
    AppendUtf8(out, c.cp);
    EXPECT_EQ(c.utf8, out) << "U+" << std::hex << uint32_t(c.cp);
  }
}

// The pictures the screen shows for the control codes (☺ for 1 ... ▼ for
// 31, ⌂ for 127) name their codes; every other character names none.
TEST(Cp437, ThePicturesOfControlCodesAreKnown) {
  EXPECT_EQ(1, ControlCodeOfGlyph(0x263A));    // ☺
  EXPECT_EQ(4, ControlCodeOfGlyph(0x2666));    // ♦
  EXPECT_EQ(13, ControlCodeOfGlyph(0x266A));   // ♪
  EXPECT_EQ(27, ControlCodeOfGlyph(0x2190));   // ←
  EXPECT_EQ(21, ControlCodeOfGlyph(0x00A7));   // §
  EXPECT_EQ(127, ControlCodeOfGlyph(0x2302));  // ⌂
  int pictures = 0;
  for (char32_t cp = 0; cp < 0x2600; ++cp) pictures += ControlCodeOfGlyph(cp).has_value();
  for (char32_t cp = 0x2600; cp < 0x2700; ++cp) pictures += ControlCodeOfGlyph(cp).has_value();
  EXPECT_EQ(32, pictures);
  for (char32_t cp : {char32_t('A'), char32_t(1), char32_t(0x00E9), char32_t(0x2554), char32_t(0)})
    EXPECT_FALSE(ControlCodeOfGlyph(cp).has_value()) << static_cast<unsigned>(cp);
}

// The C library's transliteration, run under a UTF-8 locale of its own: the
// same answers whatever locale the program runs in (in "C" the library
// itself has no ō).
TEST(Cp437, TheNearestFormIsTheLibrarysTransliterationInAnyLocale) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, locale));
    Transliteration nearest;
    EXPECT_EQ("-", nearest.Of(0x2013));    // en dash
    EXPECT_EQ("\"", nearest.Of(0x201C));   // left double quote
    EXPECT_EQ("'", nearest.Of(0x2019));    // right single quote
    EXPECT_EQ("o", nearest.Of(0x014D));    // o with macron
    EXPECT_EQ("EUR", nearest.Of(0x20AC));  // euro sign
    EXPECT_EQ("...", nearest.Of(0x2026));  // ellipsis
    // No form, or only the library's "?": no replacement.
    EXPECT_EQ(std::nullopt, nearest.Of(0x2605));  // black star
    EXPECT_EQ(std::nullopt, nearest.Of(0x4E2D));  // a CJK character
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace korvant::cp437
