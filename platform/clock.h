// The clock: the system date, the time of day, and a monotonic time that
// pauses are measured on (a pause that spans midnight must still end).
// Implemented by RealClock (clock_real.cpp) and ScriptedClock (tests), whose
// time moves on only when the scripted console polls.
#pragma once

#include <string>

namespace korvant {

struct Date {
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int year = 2000;  // four digits
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
  // Seconds since midnight with fractions (the old timer).
  virtual double SecondsSinceMidnight() = 0;
  // Seconds on a clock that never jumps or wraps; only differences matter.
  virtual double MonotonicSeconds() = 0;
};

// Today's date text: "MM/DD/YY".
std::string DateText(const Date& date);

}  // namespace korvant
