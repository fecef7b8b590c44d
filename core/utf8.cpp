/*
 * Decodes one UTF-8 sequence: the lead byte gives the length, and each following byte adds six
 * bits. `at` moves only on success.
 */
#include "core/utf8.h"

namespace korvant {

std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  int more = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // A sequence cut short: E2 82 at the end needs index 2 of size 2.
  if (at + static_cast<size_t>(more) >= utf8.size()) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = static_cast<unsigned char>(utf8[at + static_cast<size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  // Least code point for each count of following bytes; C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += static_cast<size_t>(more) + 1;
  return cp;
}

}  // namespace korvant
