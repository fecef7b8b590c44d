// Code page 437, the character set of the screen, the keyboard and every file
// the programs write, against Unicode. The table covers all 256 codes with
// their glyphs, control codes included (1 is ☺, 4 is ♦, 127 is ⌂), because
// the screen shows them as glyphs; the system's iconv maps them to controls.
#pragma once

#include <cstdint>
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

}  // namespace korvant::cp437
