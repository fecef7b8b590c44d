// Bytes held in a string seen as bytes, and bytes seen as text: the one
// place where the program changes between char and uint8_t, so that file
// reads and writes take a string's storage without a cast at each call.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvant {

// The string's own storage, to read into (its size as it is).
inline std::span<uint8_t> AsBytes(std::string& text) { return {reinterpret_cast<uint8_t*>(text.data()), text.size()}; }

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace korvant
