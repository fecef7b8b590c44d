// The Esc sequences of the 9-pin dot-matrix family (ESC/P as the FX and LX
// printers understood it): for each sequence the parameter bytes that follow
// it, so that a sequence is consumed whole and none of its bytes is drawn.
// Most sequences have a fixed count; a few carry a length or a terminator.
#pragma once

#include <cstdint>
#include <optional>

namespace korvant::pdf {

enum class EscapeParameters {
  kFixed,           // `count` bytes
  kNulTerminated,   // `count` bytes, then bytes up to and including a 0
  kGraphics,        // m? n1 n2 then (n1 + 256 n2) * `count` data bytes
  kUserCharacters,  // 0 n1 n2 then (n2 - n1 + 1) * 12 bytes
  kPageLength,      // n, or 0 n (the length in inches)
};

struct EscapeSequence {
  uint8_t code;  // the byte after Esc
  EscapeParameters kind;
  int count;               // fixed parameter bytes, or data bytes per graphics column
  bool mode_byte = false;  // graphics: a mode byte m comes before n1 n2
};

// The sequence that Esc `code` starts; nothing for a code the family does
// not know.
std::optional<EscapeSequence> FindEscape(uint8_t code);

}  // namespace korvant::pdf
