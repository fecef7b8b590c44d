// Numbers as the catalogue stores and reads them.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

// The overflow marker's character (shown as a diamond).
inline constexpr char kOverflowChar = 4;

// The numeric check of the programs' numeric fields, with no signal: only
// "-", ".", "/" and the digits (and blanks where `blank_allowed`: the
// data-entry program's form; the report program refuses them); at most one
// "." and one "-", the "-" first. The screens sound their signal on false.
bool IsNumericText(std::string_view text, bool blank_allowed);

// Normalise number: the stored text of a numeric field, exactly `width`
// characters with `decimals` decimals, the integer part right-aligned, no
// zero before the point (0.5 -> "  .50"), half-way rounding upwards; or
// `width` copies of character 4 when the integer part does not fit.
std::string NormaliseNumber(double value, int width, int decimals);

// The decimal reading of a text as the data-entry program reads numbers:
// blanks are skipped, an optional minus, digits, a point and digits; reading
// stops at the first character that cannot continue the number; a text with
// no number reads as 0.
double ReadNumber(std::string_view text);

// The report program's reading: as ReadNumber, and also an optional sign
// ("+" or "-") and an exponent ("E" or "D", optional sign, digits).
double ReadNumberWithExponent(std::string_view text);

}  // namespace korvant
