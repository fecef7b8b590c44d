/*
 * Reads the wall clock for the local date and time of day, and a separate clock, unmoved by
 * setting the time, for measuring waits.
 */
#include <ctime>

#include "platform/real/monotonic.h"
#include "platform/real/real_platform.h"

namespace korvant {

namespace {

std::tm LocalNow(double* fraction = nullptr) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  // From the same reading as the whole seconds, so the two cannot straddle a second's turn.
  if (fraction) *fraction = static_cast<double>(ts.tv_nsec) / 1e9;
  return tm;
}

}  // namespace

Date RealClock::Today() {
  std::tm tm = LocalNow();
  // tm counts months from 0 and years from 1900.
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

double RealClock::SecondsSinceMidnight() {
  double fraction = 0;
  std::tm tm = LocalNow(&fraction);
  // 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + fraction;
}

double MonotonicNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double RealClock::MonotonicSeconds() { return MonotonicNow(); }

}  // namespace korvant
