/*
 * Converts text between code page 437 and the terminal's encoding, and writes bytes out in full.
 * Both conversions are told the encoding by their caller and do not ask the locale themselves.
 * Outgoing UTF-8 takes its characters from ShownGlyph, as the cell look does, so both show the
 * same glyph for a code.
 */
#include "platform/real/terminal_text.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/cp437.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

bool Utf8Locale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

std::string TerminalText(std::string_view cp437, bool utf8, Controls controls) {
  std::string out;
  out.reserve(cp437.size() * 2);
  for (unsigned char ch : cp437) {
    if (controls == Controls::kConsole && (ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13)) {
      out += static_cast<char>(ch);
    } else if (utf8) {
      cp437::AppendUtf8(out, ShownGlyph(ch));
    } else {
      out += cp437::ToAscii(ch);
    }
  }
  return out;
}

std::string FromTerminalText(std::string_view bytes, bool utf8) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 || !utf8) {
      if (b < 0x80) out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The lead byte tells how many bytes follow, and the mask strips its length bits: C3 A9 has
    // one extra byte, 3 is kept from C3, and (3 << 6) | 0x29 is E9.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = b & (0x3F >> extra);
    size_t j = i + 1;
    for (int k = 0; k < extra && j < bytes.size(); ++k, ++j) cp = (cp << 6) | (bytes[j] & 0x3F);
    if (auto code = cp437::FromUnicode(cp)) out += static_cast<char>(*code);
    i = j;
  }
  return out;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace korvant
