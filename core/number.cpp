#include "core/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korvant {

namespace {

// Plain decimal notation without an exponent: trailing zeros of the
// fraction and a trailing point dropped, no zero before the point for
// magnitudes below 1 (".5", "-.5"). `digits` are the significant digits and
// `point` how many of them stand before the point (may be <= 0 or beyond).
std::string PlaceDigits(bool negative, std::string digits, int point) {
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return "0";
  std::string text = negative ? "-" : "";
  if (point <= 0) {
    text += '.';
    text.append(static_cast<size_t>(-point), '0');
    text += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    text += digits;
    text.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    text += digits.substr(0, static_cast<size_t>(point));
    text += '.';
    text += digits.substr(static_cast<size_t>(point));
  }
  return text;
}

// The decimal text of scaled / 10^decimals, where `scaled` is the whole
// number that rounding produced. While it is exact (below 10^15) its own
// digits are the text: a 16-digit conversion of the binary quotient would
// turn -99.99 into -99.98999999999999, which the cut to two decimals makes
// -99.98. Beyond that, the quotient to 16 significant digits.
std::string DecimalText(double scaled, int decimals) {
  if (scaled == 0) return "0";
  const bool negative = scaled < 0;
  const double magnitude = std::fabs(scaled);
  if (magnitude < 1e15) {
    char whole[32];
    std::snprintf(whole, sizeof whole, "%.0f", magnitude);
    const std::string digits = whole;
    return PlaceDigits(negative, digits, static_cast<int>(digits.size()) - decimals);
  }
  char sci[40];
  std::snprintf(sci, sizeof sci, "%.15e", magnitude / std::pow(10.0, decimals));  // d.ddd...e[+-]XX
  std::string digits;
  const char* p = sci;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  return PlaceDigits(negative, digits, std::atoi(p + 1) + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The characters of the number at the start of `text`, blanks left out, as
// a string that std::from_chars reads; empty when no digit was seen.
struct Scanned {
  std::string chars;
  bool negative = false;
  bool any_digit = false;
  // Where the first significant digit stands relative to the point, plus
  // the exponent: the decimal magnitude, for values that do not fit a double.
  long magnitude = 0;
  bool nonzero = false;
};

Scanned Scan(std::string_view text, bool with_exponent) {
  Scanned s;
  size_t i = 0;
  auto next = [&]() -> int {
    while (i < text.size() && text[i] == ' ') ++i;  // blanks count nowhere
    return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
  };
  int c = next();
  if (c == '-' || (with_exponent && c == '+')) {
    s.negative = c == '-';
    ++i;
    c = next();
  }
  long int_digits = 0;
  bool seen_point = false;
  long leading_fraction_zeros = 0;
  for (;;) {
    c = next();
    if (c >= 0 && IsDigit(static_cast<char>(c))) {
      s.chars += static_cast<char>(c);
      s.any_digit = true;
      if (c != '0') {
        if (!s.nonzero && seen_point) s.magnitude = -leading_fraction_zeros;
        s.nonzero = true;
      }
      if (!seen_point && s.nonzero) ++int_digits;
      if (seen_point && !s.nonzero) ++leading_fraction_zeros;
      ++i;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      s.chars += '.';
      ++i;
    } else {
      break;
    }
  }
  if (s.nonzero && int_digits > 0) s.magnitude = int_digits;
  if (!s.any_digit) return s;
  if (with_exponent && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    const size_t mark = i;
    ++i;
    int sign_c = next();
    bool exp_negative = false;
    if (sign_c == '+' || sign_c == '-') {
      exp_negative = sign_c == '-';
      ++i;
    }
    std::string exp_digits;
    long exp_value = 0;
    for (;;) {
      int d = next();
      if (d < 0 || !IsDigit(static_cast<char>(d))) break;
      exp_digits += static_cast<char>(d);
      if (exp_value < 100000) exp_value = exp_value * 10 + (d - '0');
      ++i;
    }
    if (exp_digits.empty()) {
      i = mark;  // "1E" reads as 1: the letter cannot continue the number
    } else {
      s.chars += 'e';
      if (exp_negative) s.chars += '-';
      s.chars += exp_digits;
      s.magnitude += exp_negative ? -exp_value : exp_value;
    }
  }
  return s;
}

double Convert(const Scanned& s) {
  if (!s.any_digit) return 0;
  double value = 0;
  const char* first = s.chars.data();
  const char* last = first + s.chars.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: the nearest that is.
    value = (s.nonzero && s.magnitude > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    value = 0;
  }
  return s.negative ? -value : value;
}

}  // namespace

std::string NormaliseNumber(double value, int width, int decimals) {
  // Half-way values round upwards: floor(x * 10^d + 0.5) / 10^d.
  const double scaled = std::floor(value * std::pow(10.0, decimals) + 0.5);
  const size_t iw = static_cast<size_t>(width - decimals - 1);
  if (!std::isfinite(scaled)) return std::string(static_cast<size_t>(width), kOverflowChar);
  const std::string text = DecimalText(scaled, decimals);
  const size_t point = text.find('.');
  std::string integer_part = text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (integer_part.size() > iw) return std::string(static_cast<size_t>(width), kOverflowChar);
  fraction.resize(static_cast<size_t>(decimals), '0');
  integer_part.insert(0, iw - integer_part.size(), ' ');
  return integer_part + "." + fraction;
}

double ReadNumber(std::string_view text) { return Convert(Scan(text, false)); }

double ReadNumberWithExponent(std::string_view text) { return Convert(Scan(text, true)); }

bool IsNumericText(std::string_view text, bool blank_allowed) {
  int dots = 0, minuses = 0;
  for (unsigned char ch : text) {
    if (ch == ' ' && blank_allowed) continue;
    if (ch < 45 || ch > 57) return false;
    if (ch == '.' && ++dots > 1) return false;
    if (ch == '-' && ++minuses > 1) return false;
  }
  // Blanks before the first other character are no characters for the
  // place of the minus: a stored " -5.00" keeps its minus first.
  const size_t first = blank_allowed ? std::min(text.find_first_not_of(' '), text.size()) : 0;
  const size_t minus = text.find('-');
  return minus == std::string_view::npos || minus == first;
}

}  // namespace korvant
