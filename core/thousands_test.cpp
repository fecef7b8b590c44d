/*
 * Checks the placing of commas by the digits left to write, at lengths around the multiples of
 * three, with the sign kept out of the count.
 */
#include "core/thousands.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvant {
namespace {

TEST(GroupThousands, MarksEveryThreeDigitsFromTheRight) {
  struct Case {
    int64_t n;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {32767, "32,767"},
      {123456, "123,456"},
      {1234567, "1,234,567"},
      {-5, "-5"},
      {-123, "-123"},
      {-1234, "-1,234"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  // The smallest int64_t has no positive counterpart in its type, so that row covers the unsigned
  // magnitude.
  for (const Case& c : cases) EXPECT_EQ(c.expected, GroupThousands(c.n)) << c.n;
}

}  // namespace
}  // namespace korvant
