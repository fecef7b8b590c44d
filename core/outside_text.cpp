/*
 * Turns text into a form that can be shown without raw control characters, for standard error or
 * for the screen. Both public functions run the same loop, Escaped, which decodes the text and
 * names the bytes that are not UTF-8; they differ only in the callback that writes a decoded code
 * point.
 */
#include "core/outside_text.h"

#include <cstdio>
#include <optional>

#include "core/cp437.h"
#include "core/utf8.h"

namespace korvant {

namespace {

std::string ByteName(unsigned char byte) {
  char name[8];
  std::snprintf(name, sizeof name, "\\x%02X", static_cast<unsigned>(byte));
  return name;
}

// Each code point of `text` through `shown`, each byte that is not UTF-8
// as \xHH.
template <typename Shown>
std::string Escaped(std::string_view text, Shown shown) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (const std::optional<char32_t> cp = NextCodePoint(text, at)) {
      shown(out, *cp);
    } else {
      // NextCodePoint leaves `at` in place on failure, so the step past the byte has to happen
      // here or the loop would not end. The cast keeps a negative char from being sign-extended
      // into more than two hex digits.
      out += ByteName(static_cast<unsigned char>(text[at]));
      ++at;
    }
  }
  return out;
}

}  // namespace

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

std::string OutsideText(std::string_view text) {
  return Escaped(text, [](std::string& out, char32_t cp) {
    if (IsControlCharacter(cp))
      out += CodePointName(cp);
    else
      cp437::AppendUtf8(out, cp);
  });
}

std::string OutsideTextOnScreen(std::string_view text) {
  return Escaped(text, [](std::string& out, char32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) {
      out += static_cast<char>(cp);
      return;
    }
    const std::optional<uint8_t> code = IsControlCharacter(cp) ? std::nullopt : cp437::FromUnicode(cp);
    // A code below 0x80 is refused even when the lookup finds one: printable ASCII has already
    // returned above, so what is left would be a control code to the screen.
    if (code && *code >= 0x80)
      out += static_cast<char>(*code);
    else
      out += CodePointName(cp);
  });
}

}  // namespace korvant
