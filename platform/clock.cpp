/*
 * Formats a date as text, each field cut to its last two digits.
 */
#include "platform/clock.h"

#include <cstdio>

namespace korvant {

std::string DateText(const Date& date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", date.month % 100, date.day % 100, date.year % 100);
  return buf;
}

}  // namespace korvant
