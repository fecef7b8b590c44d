#include "screen/number_format.h"

#include <cmath>
#include <cstdio>

#include "core/thousands.h"

namespace korvant {

namespace {

std::string RightAlign(std::string text, size_t width) {
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string FormatNumber(NumberFormat format, double value) {
  switch (format) {
    case NumberFormat::kCount:
      return RightAlign(GroupThousands(std::llround(value)), 6);
    case NumberFormat::kLength:
      return RightAlign(GroupThousands(std::llround(value)), 5);
    case NumberFormat::kTwoDigits:
      return RightAlign(std::to_string(std::llround(value)), 2);
    case NumberFormat::kAmount: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.2f", value);
      std::string text = buf;
      // The old formatter wrote no zero before the point only when the
      // format had no digit place there; "###.##" has three, so 0.5 is 0.50.
      if (text == "-0.00") text = "0.00";
      return RightAlign(text, 6);
    }
  }
  return {};
}

std::string NumberText(long value) {
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

}  // namespace korvant
