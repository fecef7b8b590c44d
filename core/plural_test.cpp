/*
 * Checks that the singular goes with exactly 1, both with the count written out and for the word
 * alone.
 */
#include "core/plural.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(Plural, OneTakesTheSingularEveryOtherCountThePlural) {
  struct Case {
    int64_t n;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0 records"}, {1, "1 record"}, {2, "2 records"}, {-1, "-1 records"}, {32767, "32767 records"}};
  // -1 takes the plural because the count itself is compared, not its magnitude.
  for (const Case& c : cases) EXPECT_EQ(c.expected, Counted(c.n, "record", "records")) << c.n;
  EXPECT_EQ("active node is", Plural(1, "active node is", "active nodes are"));
  EXPECT_EQ("active nodes are", Plural(3, "active node is", "active nodes are"));
}

}  // namespace
}  // namespace korvant
