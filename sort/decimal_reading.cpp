#include "sort/decimal_reading.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace korvant {
namespace {

// Digits beyond this many significant ones cannot change a double; they
// only move the decimal exponent. Keeps a field of any length cheap.
constexpr size_t kMaxDigits = 800;
// Exponents beyond this are infinite or zero for a double anyway; the bound
// keeps the arithmetic below far from overflow.
constexpr int64_t kMaxExponent = 1'000'000;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next character that is not a blank, or 0 at the end.
  char Peek() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Take() { ++pos_; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

double ReadDecimal(std::string_view text) {
  Reader in(text);
  bool negative = false;
  if (char c = in.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    in.Take();
  }

  // Significant digits without leading zeros; the value is
  // digits x 10^exponent.
  std::string digits;
  int64_t exponent = 0;
  auto add_digit = [&](char c, bool after_point) {
    if (digits.empty() && c == '0') {
      if (after_point) --exponent;
      return;
    }
    if (digits.size() < kMaxDigits) {
      digits += c;
      if (after_point) --exponent;
    } else if (!after_point) {
      ++exponent;
    }
  };

  bool any_digit = false;
  while (Reader::IsDigit(in.Peek())) {
    add_digit(in.Peek(), false);
    in.Take();
    any_digit = true;
  }
  if (in.Peek() == '.') {
    in.Take();
    while (Reader::IsDigit(in.Peek())) {
      add_digit(in.Peek(), true);
      in.Take();
      any_digit = true;
    }
  }
  if (!any_digit) return 0.0;

  if (char c = in.Peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    in.Take();
    bool exponent_negative = false;
    if (char s = in.Peek(); s == '+' || s == '-') {
      exponent_negative = s == '-';
      in.Take();
    }
    int64_t written = 0;
    while (Reader::IsDigit(in.Peek())) {
      if (written < kMaxExponent) written = written * 10 + (in.Peek() - '0');
      in.Take();
    }
    exponent += exponent_negative ? -written : written;
  }

  if (digits.empty()) return 0.0;  // only zeros: no sign on a zero

  std::string clean = digits + 'e' + std::to_string(exponent);
  double value = 0.0;
  auto [end, ec] =
      std::from_chars(clean.data(), clean.data() + clean.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // digits.size() + exponent is the count of places before the point.
    value = static_cast<int64_t>(digits.size()) + exponent > 0 ? HUGE_VAL : 0.0;
  }
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

}  // namespace korvant
