/*
 * Checks the case helpers at the edges of the two letter ranges and on bytes above 127, which must
 * come back unchanged.
 */
#include "core/ascii_case.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(AsciiCase, OnlyTheLettersAToZChange) {
  struct Case {
    char c, upper, lower;
  };
  // '@' and '[' stand just outside A to Z, '`' and '{' just outside a to z, so a range one too
  // wide fails here.
  const Case cases[] = {
      {'a', 'A', 'a'}, {'z', 'Z', 'z'}, {'A', 'A', 'a'},          {'Z', 'Z', 'z'},
      {'m', 'M', 'm'}, {'@', '@', '@'}, {'[', '[', '['},          {'`', '`', '`'},
      {'{', '{', '{'}, {'1', '1', '1'}, {'\x82', '\x82', '\x82'}, {'\x8E', '\x8E', '\x8E'},  // code page 437's é and Ä
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.upper, AsciiUpper(c.c)) << static_cast<int>(c.c);
    EXPECT_EQ(c.lower, AsciiLower(c.c)) << static_cast<int>(c.c);
  }
  EXPECT_EQ("qsort.exe \x8E", AsciiLower(std::string("QSORT.exe \x8E")));
}

TEST(AsciiCase, SameIgnoringCaseComparesLetterByLetter) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // "@" and "`" differ by 32, as "A" and "a" do; comparing with that bit masked out would wrongly
  // match them.
  const Case cases[] = {
      {".pdf", ".PDF", true}, {".pdf", ".Pdf", true},  {"qsort", "QSORT", true}, {"", "", true},
      {".pdf", ".pd", false}, {".pdf", ".pdg", false}, {"@", "`", false},        {"[", "{", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.same, SameIgnoringAsciiCase(c.a, c.b)) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace korvant
