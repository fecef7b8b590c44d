/*
 * Converts between code page 437 and Unicode by fixed tables, and asks iconv for a near form of
 * other characters. ToUnicode indexes the tables; Reverse turns its answers into a sorted list
 * that FromUnicode searches, and ControlCodeOfGlyph filters what FromUnicode finds. A
 * Transliteration keeps one iconv descriptor and one locale for its lifetime; its constructor and
 * Of switch the calling thread to that locale and then put the previous one back. Of changes the
 * descriptor's state, so two threads must not use one object at the same time.
 */
#include "core/cp437.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace korvant::cp437 {

namespace {

// Codes 0-31 and 127-255; 32-126 are ASCII.
constexpr char32_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// Indexed by code - 128: é is code 130, so it stands at index 2.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII stand-ins for codes 0-31 and 128-255 (127, the house, is '^').
constexpr char kAsciiLow[] = " oov****#o#mfdd*><|!PS_|^v><L-^v";
// Sixteen codes to a line: code 201 is index 73, the tenth character of the fifth line, '+'.
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(sizeof kAsciiLow == 33 && sizeof kAsciiHigh == 129);

// Glyph -> code, sorted by glyph, for the keyboard's wide characters.
const std::array<std::pair<char32_t, uint8_t>, 256>& Reverse() {
  // Built on the first call and kept, so later lookups only search.
  static const auto table = [] {
    std::array<std::pair<char32_t, uint8_t>, 256> t{};
    for (int code = 0; code < 256; ++code)
      t[code] = {ToUnicode(static_cast<uint8_t>(code)), static_cast<uint8_t>(code)};
    // Pairs order by glyph first, which the binary search in FromUnicode relies on.
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

char32_t ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  if (code == 127) return 0x2302;
  return kHigh[code - 128];
}

std::optional<uint8_t> FromUnicode(char32_t cp) {
  // The table holds codes 0 to 31 and 127 mostly under their pictures, so a search for U+001B
  // would find nothing. Answered here, it gives 27, as its picture U+2190 does through the table.
  if (cp < 128) return static_cast<uint8_t>(cp);
  const auto& t = Reverse();
  // With code 0 the searched pair sorts no later than the entry for the same glyph, so lower_bound
  // cannot step past it.
  auto it = std::lower_bound(t.begin(), t.end(), std::pair<char32_t, uint8_t>{cp, 0});
  if (it != t.end() && it->first == cp) return it->second;
  return std::nullopt;
}

char ToAscii(uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kAsciiHigh[code - 128];
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Each continuation byte carries six bits: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3
  // A9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::optional<uint8_t> ControlCodeOfGlyph(char32_t cp) {
  // U+0000 passes this test but gets code 0, which the range below turns away.
  if (cp < 0x80 && cp != 0) return std::nullopt;  // ASCII, controls included, is itself
  const std::optional<uint8_t> code = FromUnicode(cp);
  if (code && ((*code >= 1 && *code <= 31) || *code == 127)) return code;
  return std::nullopt;
}

// The starting values are what newlocale and iconv_open return on failure, so a State that was
// only partly set up can still be told apart and released.
struct Transliteration::State {
  locale_t utf8 = locale_t(0);
  iconv_t convert = iconv_t(-1);
};

Transliteration::Transliteration() : state_(std::make_unique<State>()) {
  state_->utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  // The descriptor stays at -1, which makes Of answer nothing.
  if (state_->utf8 == locale_t(0)) return;
  // The transliteration follows the locale in use when it runs: ours.
  const locale_t caller = uselocale(state_->utf8);
  state_->convert = iconv_open("CP437//TRANSLIT", "UTF-8");
  uselocale(caller);
}

Transliteration::~Transliteration() {
  if (state_->convert != iconv_t(-1)) iconv_close(state_->convert);
  if (state_->utf8 != locale_t(0)) freelocale(state_->utf8);
}

std::optional<std::string> Transliteration::Of(char32_t cp) {
  if (state_->convert == iconv_t(-1)) return std::nullopt;
  std::string utf8;
  AppendUtf8(utf8, cp);
  char out[32];
  char* in_at = utf8.data();
  size_t in_left = utf8.size();
  char* out_at = out;
  size_t out_left = sizeof out;
  const locale_t caller = uselocale(state_->utf8);
  // Also clears what an earlier failed conversion may have left behind.
  iconv(state_->convert, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  const size_t done = iconv(state_->convert, &in_at, &in_left, &out_at, &out_left);
  // Null input makes iconv write out anything it still holds back.
  if (done != size_t(-1)) iconv(state_->convert, nullptr, nullptr, &out_at, &out_left);
  // Comes before every return below, so a failure cannot leave the caller in our locale.
  uselocale(caller);
  // A form longer than the 32 bytes of `out` ends here too, since iconv then reports an error.
  if (done == size_t(-1) || in_left != 0) return std::nullopt;
  const std::string codes(out, static_cast<size_t>(out_at - out));
  if (codes.empty()) return std::nullopt;
  // Taken as unsigned: as a signed char, codes from 128 up would be negative and fail as below 32.
  for (unsigned char c : codes)
    if (c < 32 || c == 127 || (c == '?' && cp != '?')) return std::nullopt;
  return codes;
}

}  // namespace korvant::cp437
