// Upper and lower case of the ASCII letters A to Z only: the one-letter
// answers, the program names the shell looks for and the ".pdf" of a
// printer target. Every other byte, code page 437's letters included, is
// left as it is, whatever the locale says.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string AsciiLower(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// The same text when the ASCII letters' case is not counted.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace korvant
