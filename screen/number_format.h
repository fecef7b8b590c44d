// How both programs show numbers: the screen formats ("##,###" and the
// others, right-aligned in their width) and the plain number the old
// console and printer print. Program-defined, so kept out of the platform's
// console, which only writes text.
#pragma once

#include <string>

#include "platform/console.h"

namespace korvant {

enum class NumberFormat {
  kCount,      // "##,###"  width 6: record counts
  kLength,     // "#,###"   width 5: record length
  kTwoDigits,  // "##"      width 2: field count
  kAmount,     // "###.##"  width 6: the Amount on the form
};

// The text a format gives for a value (a value too wide for the format is
// shown as "%" and the plain number, as the old console did).
std::string FormatNumber(NumberFormat format, double value);

// A plain number: a blank (or the minus sign) before the digits and a blank
// after: " 12 ", "-5 ".
std::string NumberText(long value);

inline void WriteNumber(Console& console, NumberFormat format, double value) {
  console.Write(FormatNumber(format, value));
}

}  // namespace korvant
