// The console's key path between the terminal's bytes and the programs: a
// key typed while the screen cannot be seen is dropped with all its bytes,
// never kept for when the screen is back. No terminal involved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/real/terminal_keys.h"

namespace korvant {
namespace {

KeyTable Table() {
  KeyTable t;
  t["\x1b[A"] = std::string("\0H", 2);  // Up
  return t;
}

// Every key TakeKey gives out of `bytes`, the screen hidden or shown, with
// the terminal quiet after them.
std::vector<std::string> KeysOf(std::string bytes, bool hidden) {
  const KeyTable table = Table();
  std::vector<std::string> keys;
  for (;;) {
    TakenKey taken = TakeKey(bytes, table, true, true, hidden);
    EXPECT_FALSE(taken.partial);
    if (taken.key.empty()) break;
    keys.push_back(taken.key);
  }
  EXPECT_EQ("", bytes) << "every byte taken";
  return keys;
}

TEST(TerminalKeyPath, KeysTypedWhileTheScreenIsHiddenAreDroppedNotKept) {
  struct Case {
    const char* typed;
    std::vector<std::string> hidden, shown;
  };
  const Case cases[] = {
      {"e\r", {}, {"e", "\r"}},
      {"dy\x1b[A", {}, {"d", "y", std::string("\0H", 2)}},
      {"\x1b[", {}, {std::string("\0\xFF", 2)}},  // a sequence cut off, a key with no meaning
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hidden, KeysOf(c.typed, true)) << c.typed;
    EXPECT_EQ(c.shown, KeysOf(c.typed, false)) << c.typed;
  }
}

// Only the keys that come once the screen shows again are acted on; the
// dropped ones never come back.
TEST(TerminalKeyPath, TheFirstKeyAfterTheScreenShowsAgainIsTheNextKeyTyped) {
  const KeyTable table = Table();
  std::string pending = "e\r";
  EXPECT_EQ("", TakeKey(pending, table, true, false, true).key);
  pending += "x";
  EXPECT_EQ("x", TakeKey(pending, table, true, false, false).key);
  EXPECT_EQ("", TakeKey(pending, table, true, false, false).key);
}

// The start of a sequence waits for its rest, hidden or not, so that its
// last bytes are never taken for typed text.
TEST(TerminalKeyPath, APartKeyWaitsForItsRestAndGoesWithIt) {
  const KeyTable table = Table();
  std::string pending = "\x1b[";
  TakenKey taken = TakeKey(pending, table, true, false, true);
  EXPECT_TRUE(taken.partial);
  EXPECT_EQ("\x1b[", pending);
  pending += "A";
  taken = TakeKey(pending, table, true, false, true);
  EXPECT_FALSE(taken.partial);
  EXPECT_EQ("", taken.key);
  EXPECT_EQ("", pending) << "the whole arrow key dropped, no A typed";
}

}  // namespace
}  // namespace korvant
