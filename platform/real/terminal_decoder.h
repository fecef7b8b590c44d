// Terminal bytes to the program's keys (platform/keys.h), as a pure
// function of the bytes received so far, the terminal's key table and one
// fact about time: whether the terminal stayed quiet for the Esc delay after
// the last of them. No terminal is needed, so it is unit-tested and fuzzed
// on arbitrary byte streams. The rules:
// - Esc followed by "[" or "O" begins a sequence that runs up to its final
//   byte (0x40 to 0x7E); Esc [ [ and one more byte (the Linux console's
//   function keys) is a whole sequence. A sequence in the key table is its
//   key; any other is a two-character key with no meaning (never text).
// - Esc followed by any other byte (that arrived within the Esc delay: it is
//   in the same bytes) is an Alt chord, a two-character key; a lone Esc
//   stays Esc once the delay has passed.
// - The keypad's application-mode sequences that terminfo entries seldom
//   name (keypad Enter, digits, point, minus, ...) are built into the table
//   (KeypadKeys), so keypad Enter is Enter and the digits are digits.
// - 8 and 127 are Backspace, 10 and 13 Enter, 0 is dropped; other ASCII
//   bytes are their characters.
// - Under a UTF-8 locale a character beyond ASCII is its code page 437 code
//   (128 to 255), the no-break space a blank; one the code page lacks, one
//   whose code there is a control (below 32, or 127) and bytes that are no
//   character are each the refused-character key (keys::kRefusedCharacter),
//   never a control key. A character's bytes may come in several reads
//   within the Esc delay. Outside a UTF-8 locale every byte of 128 or more
//   is a refused character.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace korvant {

// Terminal sequence (starting with Esc) to the program's key.
using KeyTable = std::map<std::string, std::string, std::less<>>;

// The keypad's application-mode sequences (ESC O p .. ESC O y, ESC O M, ...)
// as the characters printed on the keys.
const KeyTable& KeypadKeys();

// The key of a sequence that means nothing to the programs: a two-character
// key (code 0, then a code no PC key has), ignored by every field.
inline const std::string kNoMeaningKey = std::string(1, '\0') + '\xFF';

struct DecodedKey {
  // false: the bytes may be the start of a longer key; wait for more (or
  // for the Esc delay to pass) and decode again.
  bool complete = false;
  size_t used = 0;  // bytes of the input this key took
  std::string key;  // the program's key; "" for bytes without a key
};

// The first key in `bytes`. `quiet` says the terminal sent nothing more
// within the Esc delay after these bytes: a partial key is then taken as it
// stands. Never takes more bytes than given; takes at least one when it
// returns complete.
DecodedKey DecodeKey(std::string_view bytes, const KeyTable& table, bool utf8, bool quiet);

}  // namespace korvant
