#include "platform/real/terminal_decoder.h"

#include "core/ascii_case.h"
#include "core/cp437.h"
#include "platform/keys.h"

namespace korvant {

namespace {

constexpr char kEscByte = '\x1b';
// A sequence longer than this without its final byte is noise, not a key.
constexpr size_t kLongestSequence = 32;

DecodedKey Wait() { return DecodedKey{false, 0, {}}; }
DecodedKey Key(size_t used, std::string key) { return DecodedKey{true, used, std::move(key)}; }

// The old keyboard's two-character key for Alt with a character: the
// letters and digits have their scan codes, the rest means nothing.
std::string AltChord(unsigned char ch) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr unsigned char kFirstCode[] = {16, 30, 44};
  ch = static_cast<unsigned char>(AsciiLower(static_cast<char>(ch)));
  for (int row = 0; row < 3; ++row) {
    size_t at = kRows[row].find(static_cast<char>(ch));
    if (at != std::string_view::npos) return keys::Scan(static_cast<unsigned char>(kFirstCode[row] + at));
  }
  if (ch >= '1' && ch <= '9') return keys::Scan(static_cast<unsigned char>(120 + (ch - '1')));
  if (ch == '0') return keys::Scan(129);
  return kNoMeaningKey;
}

// The length of the UTF-8 character a lead byte starts; 0 for a byte that
// cannot start one.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `cp`, written in `length` bytes, is a character: not an overlong
// form (which could smuggle in a control), a surrogate or beyond Unicode.
bool IsCharacter(char32_t cp, size_t length) {
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  return cp >= kLeast[length] && (cp < 0xD800 || cp > 0xDFFF) && cp <= 0x10FFFF;
}

// The key of a character beyond ASCII: its code page 437 code where that is
// not a control, a blank for the no-break space (which looks like one and
// would otherwise be code 255), the refused-character key for the rest.
std::string KeyOfCharacter(char32_t cp) {
  if (cp == 0xA0) return " ";
  const auto code = cp437::FromUnicode(cp);
  if (!code || *code < 32 || *code == 127) return keys::kRefusedCharacter;
  return std::string(1, static_cast<char>(*code));
}

// One character that is not part of an Esc sequence.
DecodedKey Character(std::string_view bytes, bool utf8, bool quiet) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    switch (lead) {
      case 8:
      case 127:
        return Key(1, keys::kBackspace);  // ^H or ^?, by terminal
      case 10:
      case 13:
        return Key(1, keys::kEnter);  // by icrnl/nl setting
      case 0:
        return Key(1, "");  // would read as an extended-key prefix
      default:
        return Key(1, std::string(1, static_cast<char>(lead)));
    }
  }
  // Outside UTF-8 the terminal's character set is unknown: only ASCII is
  // sure to be what was typed.
  if (!utf8) return Key(1, keys::kRefusedCharacter);
  const size_t length = Utf8Length(lead);
  if (length == 0) return Key(1, keys::kRefusedCharacter);
  char32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return quiet ? Key(i, keys::kRefusedCharacter) : Wait();
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return Key(i, keys::kRefusedCharacter);  // a broken character
    cp = (cp << 6) | (next & 0x3F);
  }
  if (!IsCharacter(cp, length)) return Key(length, keys::kRefusedCharacter);
  return Key(length, KeyOfCharacter(cp));
}

// Where the sequence that `bytes` begins with (Esc, then "[" or "O") ends:
// one past its final byte, or 0 when the final byte has not come yet. A
// byte that cannot be inside a sequence ends it early, without a final.
size_t SequenceEnd(std::string_view bytes) {
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    const auto ch = static_cast<unsigned char>(bytes[i]);
    if (ch >= 0x40 && ch <= 0x7E) return i + 1;
    if (ch < 0x20 || ch > 0x3F) return i;
  }
  return bytes.size() >= kLongestSequence ? kLongestSequence : 0;
}

// Whether `bytes` is a proper beginning of a sequence in the table.
bool StartsAKey(std::string_view bytes, const KeyTable& table) {
  auto it = table.lower_bound(bytes);
  return it != table.end() && it->first.size() > bytes.size() && it->first.compare(0, bytes.size(), bytes) == 0;
}

// The longest sequence of the table that `bytes` begins with.
const KeyTable::value_type* LongestMatch(std::string_view bytes, const KeyTable& table) {
  for (size_t n = std::min(bytes.size(), kLongestSequence); n >= 2; --n) {
    auto it = table.find(bytes.substr(0, n));
    if (it != table.end()) return &*it;
  }
  return nullptr;
}

DecodedKey Escape(std::string_view bytes, const KeyTable& table, bool utf8, bool quiet) {
  if (bytes.size() == 1) return quiet ? Key(1, keys::kEsc) : Wait();
  // The table first: some terminals send keys that the general rule would
  // cut short (Linux's F1 is Esc [ [ A).
  if (!quiet && StartsAKey(bytes, table)) return Wait();
  if (const auto* known = LongestMatch(bytes, table)) return Key(known->first.size(), known->second);
  const char second = bytes[1];
  if (second == '[' && bytes.size() >= 3 && bytes[2] == '[') {
    // The Linux console's function keys (Esc [ [ and a letter) under a
    // table that does not name them: "[" would end the sequence by the
    // general rule and the letter be typed. A control or Esc in the fourth
    // place is a key of its own.
    if (bytes.size() == 3) return quiet ? Key(3, kNoMeaningKey) : Wait();
    const auto last = static_cast<unsigned char>(bytes[3]);
    return Key(last >= 0x20 && last <= 0x7E ? 4 : 3, kNoMeaningKey);
  }
  if (second == '[' || second == 'O') {
    size_t end = SequenceEnd(bytes);
    if (end == 0) return quiet ? Key(bytes.size(), kNoMeaningKey) : Wait();
    return Key(end, kNoMeaningKey);
  }
  if (second == kEscByte) {
    // Esc before a whole key (Alt with an arrow, say): one key, no meaning.
    DecodedKey inner = Escape(bytes.substr(1), table, utf8, quiet);
    if (!inner.complete) return inner;
    return Key(inner.used + 1, kNoMeaningKey);
  }
  DecodedKey chord = Character(bytes.substr(1), utf8, quiet);
  if (!chord.complete) return chord;
  return Key(chord.used + 1, chord.used == 1 ? AltChord(static_cast<unsigned char>(second)) : kNoMeaningKey);
}

}  // namespace

const KeyTable& KeypadKeys() {
  static const KeyTable table = [] {
    KeyTable t;
    t["\x1bOM"] = keys::kEnter;
    const std::string_view finals = "pqrstuvwxy";  // keypad 0 to 9
    for (size_t i = 0; i < finals.size(); ++i)
      t[std::string("\x1bO") + finals[i]] = std::string(1, static_cast<char>('0' + i));
    t["\x1bOn"] = ".";
    t["\x1bOm"] = "-";
    t["\x1bOk"] = "+";
    t["\x1bOj"] = "*";
    t["\x1bOo"] = "/";
    t["\x1bOl"] = ",";
    t["\x1bOX"] = "=";
    return t;
  }();
  return table;
}

DecodedKey DecodeKey(std::string_view bytes, const KeyTable& table, bool utf8, bool quiet) {
  if (bytes.empty()) return Wait();
  if (bytes[0] == kEscByte) return Escape(bytes, table, utf8, quiet);
  return Character(bytes, utf8, quiet);
}

}  // namespace korvant
