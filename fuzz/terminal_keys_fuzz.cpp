// The terminal key decoder on arbitrary byte streams: the bytes arrive in
// pieces (the first input byte chooses the piece sizes and the locale), with
// the Esc delay passing between some of them. Every key takes at least one
// byte and at most what is there, is one character or a two-character key,
// and the whole stream is taken in the end. A byte of 128 or more that
// begins a key never gives a control key. And the same stream with no pause
// between its pieces (a paste) gives the keys it gives arriving at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/real/terminal_decoder.h"

namespace {

korvant::KeyTable Table() {
  korvant::KeyTable t = korvant::KeypadKeys();
  t["\x1bOA"] = std::string("\0H", 2);
  t["\x1b[A"] = std::string("\0H", 2);
  t["\x1b[3~"] = std::string("\0S", 2);
  t["\x1bOP"] = std::string("\0;", 2);
  t["\x1b[[A"] = std::string("\0;", 2);
  t["\x1b[11~"] = std::string("\0;", 2);
  return t;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The keys of `stream` arriving `piece` bytes at a time with no pause
// between the pieces, the Esc delay passing only at the end.
std::vector<std::string> PastedKeys(std::string_view stream, size_t piece, bool utf8, const korvant::KeyTable& table) {
  std::vector<std::string> keys;
  std::string pending;
  auto take = [&](bool quiet) {
    for (;;) {
      korvant::DecodedKey d = korvant::DecodeKey(pending, table, utf8, quiet);
      if (!d.complete) return;
      if (!d.key.empty()) keys.push_back(d.key);
      pending.erase(0, d.used);
    }
  };
  for (size_t fed = 0; fed < stream.size(); fed += piece) {
    pending.append(stream.substr(fed, piece));
    take(false);
  }
  take(true);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const korvant::KeyTable table = Table();
  const uint8_t choice = data[0];
  const bool utf8 = (choice & 1) != 0;
  const size_t piece = 1 + (choice >> 1) % 8;  // bytes per arrival
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string pending;
  size_t fed = 0;
  size_t steps = 0;
  while (fed < stream.size() || !pending.empty()) {
    Check(++steps <= 4 * stream.size() + 4);  // no decoding loop without progress
    if (pending.empty() || fed < stream.size()) {
      const size_t n = std::min(piece, stream.size() - fed);
      pending.append(stream.substr(fed, n));
      fed += n;
    }
    // The delay passes once the stream has all arrived, and after every
    // third piece before that.
    const bool quiet = fed == stream.size() || (fed / piece) % 3 == 0;
    korvant::DecodedKey d = korvant::DecodeKey(pending, table, utf8, quiet);
    if (!d.complete) {
      Check(d.used == 0 && !quiet);
      continue;
    }
    Check(d.used >= 1 && d.used <= pending.size());
    Check(d.key.size() <= 2);
    Check(d.key.size() < 2 || d.key[0] == '\0');
    if (static_cast<unsigned char>(pending[0]) >= 0x80) {
      Check(d.key == korvant::keys::kRefusedCharacter || d.key == " " ||
            (d.key.size() == 1 && static_cast<unsigned char>(d.key[0]) >= 0x80));
    }
    pending.erase(0, d.used);
  }
  Check(PastedKeys(stream, piece, utf8, table) == PastedKeys(stream, stream.size(), utf8, table));
  return 0;
}
