// The line-drawing characters of code page 437 (179 to 218) as the four
// arms each one draws from the middle of its cell, so that a picture can
// draw them as lines that meet their neighbours whatever font it has.
#pragma once

#include <cstdint>
#include <optional>

namespace korvant::tools {

enum class Arm : uint8_t { kNone = 0, kSingle = 1, kDouble = 2 };

struct BoxArms {
  Arm up, down, left, right;
};

// The arms of a line-drawing character; nothing for any other code.
std::optional<BoxArms> BoxArmsOf(uint8_t code);

}  // namespace korvant::tools
