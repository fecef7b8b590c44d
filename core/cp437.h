// Code page 437, the character set of the screen, the keyboard and every file
// the programs write, against Unicode. The table covers all 256 codes with
// their glyphs, control codes included (1 is ☺, 4 is ♦, 127 is ⌂), because
// the screen shows them as glyphs; the system's iconv maps them to controls.
// Text from outside (an imported file) is brought in by these rules only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korvant::cp437 {

// The glyph of a code. 0 stays U+0000 so that the table round-trips; it is
// shown as a blank.
char32_t ToUnicode(uint8_t code);
// The code whose glyph is `cp`; plain ASCII (controls included) maps to
// itself. Nothing when code page 437 has no such character.
std::optional<uint8_t> FromUnicode(char32_t cp);
// A printable ASCII stand-in, for terminals that cannot show Unicode.
char ToAscii(uint8_t code);
// Appends `cp` encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// The control code (1 to 31, or 127) whose picture `cp` is in the table:
// the screen shows those codes as ☺ ☻ ♥ ... ▼ and ⌂, and text from outside
// that holds a picture must not bring the control byte itself in (a printer
// reset, a form feed). Nothing for every other character.
std::optional<uint8_t> ControlCodeOfGlyph(char32_t cp);

// The nearest code page 437 form of a character the code page lacks, by
// the C library's own transliteration (iconv from UTF-8 to CP437//TRANSLIT)
// run under a UTF-8 locale of its own (newlocale, uselocale), whatever the
// caller's: en dash to "-", curly quotes to straight ones, ō to "o", € to
// "EUR". Made once, used for many characters.
class Transliteration {
 public:
  Transliteration();
  ~Transliteration();
  Transliteration(const Transliteration&) = delete;
  Transliteration& operator=(const Transliteration&) = delete;
  // The codes, or nothing when there is no form: an empty one, one holding
  // a "?" the character was not (the library's mark for none), or a
  // control code; also when the system has no UTF-8 locale or no CP437.
  std::optional<std::string> Of(char32_t cp);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace korvant::cp437
