/*
 * Pins down the text that numbers are stored as and the values that such text reads back to.
 * Tables of cases go through NormaliseNumber at width 6 with two decimals, and through both
 * readings, one without and one with exponents. The last test joins the two directions by reading
 * stored text back. Failure messages carry the input, since the cases of a table share one line.
 */
#include "core/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace korvant {
namespace {

const std::string kOverflow6(6, '\x04');

TEST(NormaliseNumber, WidthSixTwoDecimals) {
  struct Case {
    double value;
    std::string expected;
  };
  // Width 6 with two decimals leaves three columns before the point, and a minus uses one of them:
  // -99.99 fits, -100 does not. Rounding comes before the fit check, so 999.996 becomes 100000
  // hundredths, whose integer part 1000 is too long. -0.004 rounds to zero and loses its sign.
  const Case cases[] = {
      {12.346, " 12.35"},
      {12.3, " 12.30"},
      {5, "  5.00"},
      {0, "  0.00"},
      {0.5, "   .50"},
      {-5, " -5.00"},
      {999.994, "999.99"},
      {999.996, kOverflow6},
      {1234, kOverflow6},
      {-0.5, "  -.50"},
      {-0.004, "  0.00"},
      {-0.006, "  -.01"},
      {0.005, "   .01"},
      {-99.99, "-99.99"},
      {-100, kOverflow6},
      {12.5, " 12.50"},
      {0.125, "   .13"},
      {1e300, kOverflow6},
      {std::numeric_limits<double>::infinity(), kOverflow6},
      // Half-way rounds upwards for negatives too: -12.5 hundredths (exact in
      // binary) becomes -12, not -13.
      {-0.125, "  -.12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, NormaliseNumber(c.value, 6, 2)) << "value " << c.value;
}

TEST(NormaliseNumber, OtherWidthsKeepSixteenSignificantDigits) {
  EXPECT_EQ("   3.142", NormaliseNumber(3.14159, 8, 3));
  EXPECT_EQ("   0.000", NormaliseNumber(0.0001, 8, 3));
  // One ten-thousandth scales to the single digit 1 with the point at 1 - 4 = -3, so three zeros
  // are put in before it.
  EXPECT_EQ("    .0001", NormaliseNumber(0.0001, 9, 4));  // never an exponent
  // 1234567890123456.78 keeps 16 significant digits: no fraction is left.
  EXPECT_EQ(" 1234567890123457.00", NormaliseNumber(1234567890123456.78, 20, 2));
  // Two integer digits fill the two columns exactly, so no blank is added.
  EXPECT_EQ("12.3", NormaliseNumber(12.34, 4, 1));
}

TEST(ReadNumber, DecimalReadingAsTheDataEntryProgramReadsNumbers) {
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"12.5", 12.5}, {" 1 2", 12},      {"1/2", 1},
      {"1-2", 1},     {".", 0},          {"-", 0},
      {"", 0},        {"-5", -5},        {" - 5", -5},
      {".5", 0.5},    {"5.", 5},         {"1.2.3", 1.2},
      {"abc", 0},     {"12abc", 12},     {"+5", 0},
      {"1e3", 1},     {" 12.35", 12.35}, {"-.5", -0.5},
      {"--5", 0},     {"1 2 . 5", 12.5}, {"\x04\x04\x04\x04\x04\x04", 0},
      {"  0.00", 0},  {"007", 7},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, ReadNumber(c.text)) << "text '" << c.text << "'";
}

TEST(ReadNumber, WithExponentAlsoReadsSignAndExponent) {
  struct Case {
    const char* text;
    double expected;
  };
  // An exponent letter without digits after it is dropped, so "1E+" is 1, while "E5" has no digit
  // before the letter and reads as 0.
  const Case cases[] = {
      {"1e3", 1000}, {"1E3", 1000}, {"1D2", 100},  {"1d2", 100},    {"2.5E-1", 0.25}, {"+5", 5},
      {"-5", -5},    {"1E", 1},     {"1E+", 1},    {"1 E 2", 100},  {"1e-400", 0},    {"E5", 0},
      {"12x", 12},   {" 1 2", 12},  {"1e+2", 100}, {"-1.5e1", -15}, {".", 0},         {"1/2", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, ReadNumberWithExponent(c.text)) << "text '" << c.text << "'";
  // Exact comparison matters here: EXPECT_DOUBLE_EQ tolerates four units in the last place, and
  // the largest finite double is only one from infinity.
  EXPECT_EQ(std::numeric_limits<double>::infinity(), ReadNumberWithExponent("1e400"));
  EXPECT_EQ(-std::numeric_limits<double>::infinity(), ReadNumberWithExponent("-1e400"));
  // Six zeros after the point and the exponent give the magnitude -6 - 400 = -406; being negative,
  // it selects zero rather than infinity.
  EXPECT_EQ(0.0, ReadNumberWithExponent("0.0000001e-400"));
}

// The values have at most two decimals, so rounding to hundredths loses nothing; 0.005 would come
// back as 0.01.
TEST(NormaliseNumber, StoredTextReadsBackAsItsValue) {
  for (double v : {0.0, 0.5, 12.35, -5.0, 999.99, -99.99, 0.01}) {
    const std::string text = NormaliseNumber(v, 6, 2);
    EXPECT_DOUBLE_EQ(v, ReadNumber(text)) << "text '" << text << "'";
  }
}

}  // namespace
}  // namespace korvant
