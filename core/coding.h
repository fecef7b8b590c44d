// Byte encoding of the catalogue files, in one place: 16-bit signed integers
// stored least significant byte first, and texts left-justified and padded
// with blanks to a fixed width. Nothing writes a struct's memory to a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvant {

inline void EncodeInt16(uint8_t* out, int16_t value) {
  const uint16_t u = static_cast<uint16_t>(value);
  out[0] = static_cast<uint8_t>(u & 0xFF);
  out[1] = static_cast<uint8_t>(u >> 8);
}

inline int16_t DecodeInt16(const uint8_t* in) {
  return static_cast<int16_t>(static_cast<uint16_t>(in[0] | (in[1] << 8)));
}

// `text` without the blanks after it (a fixed-length field's padding).
constexpr std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// `text` without the blanks before and after it.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return WithoutTrailingBlanks(text);
}

// `text` left-justified in exactly `width` bytes: blank-padded or cut.
inline std::string PadText(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// Copies `text` into `width` bytes at `out`, blank-padded or cut.
inline void PutText(uint8_t* out, size_t width, std::string_view text) {
  size_t n = text.size() < width ? text.size() : width;
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(text[i]);
  for (size_t i = n; i < width; ++i) out[i] = ' ';
}

inline bool AllZero(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace korvant
