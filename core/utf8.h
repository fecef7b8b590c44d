// UTF-8 read one code point at a time, strictly: an overlong form, a
// surrogate, a code point past U+10FFFF or a sequence cut short is no UTF-8.
// (Writing is cp437::AppendUtf8.)
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace korvant {

// The code point of `utf8` at `at` (below its size), `at` moved past it; or
// nothing, `at` left where it was, for bytes that are not UTF-8 there.
std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& at);

}  // namespace korvant
