// Text for the plain terminal (outside the full screen): code page 437 to
// the locale's encoding and back, and the write that puts it out. Shared by
// the terminal console (its prompt, the plain-terminal screen) and the shell
// (TYPE), so that a code shows as the same character everywhere.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

// What a control code (below 32) does in the text.
enum class Controls {
  // Every code is its glyph, as on the screen: 7 is a bullet, 13 a note.
  kGlyphs,
  // Bell, backspace, tab, line feed and carriage return act on the
  // terminal, as the old console acted on them when a program wrote text;
  // every other code is its glyph.
  kConsole,
};

// True when the locale's encoding is UTF-8 (setlocale must have run).
bool Utf8Locale();

// Code page 437 bytes as terminal text: UTF-8 glyphs, or ASCII stand-ins
// when the locale cannot show them. Code 0 is a blank either way.
std::string TerminalText(std::string_view cp437, bool utf8, Controls controls);

// A typed line in the locale's encoding, as code page 437; characters code
// page 437 has not got are dropped.
std::string FromTerminalText(std::string_view bytes, bool utf8);

// Writes all of `bytes` to the file descriptor; a closed terminal or pipe
// is not an error (there is nothing left to show them on).
int WriteAll(int fd, std::string_view bytes);

}  // namespace korvant
