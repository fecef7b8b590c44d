// A whole number with its thousands marked by commas, as the screens' count
// format and the programs' messages show counts: 1,234 and -32,767.
#pragma once

#include <cstdint>
#include <string>

namespace korvant {

inline std::string GroupThousands(int64_t n) {
  // The magnitude as unsigned, so that the most negative value has one too.
  const uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out = n < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace korvant
