// The word that goes with a count: "1 record", "0 records", "2 records".
// Both forms are written out by the caller, so that a text search for a
// message finds it.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace korvant {

// `one` for exactly one, `more` for any other count, none included.
template <std::integral Count>
constexpr std::string_view Plural(Count n, std::string_view one, std::string_view more) {
  return n == 1 ? one : more;
}

// The count in plain digits, a blank and its word: "2 records".
template <std::integral Count>
std::string Counted(Count n, std::string_view one, std::string_view more) {
  return std::to_string(n) + " " + std::string(Plural(n, one, more));
}

}  // namespace korvant
