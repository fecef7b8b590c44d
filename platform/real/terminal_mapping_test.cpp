// The key table is checked against ncurses' own key numbers.
#include <curses.h>

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {
namespace {

// Spells a key as decimal byte values, so that a failed comparison can show zero bytes and control
// codes: the Up key reads "0 72 ".
std::string Show(const std::string& key) {
  std::string out;
  for (unsigned char c : key) out += std::to_string(c) + " ";
  return out;
}

TEST(TerminalMapping, KeysBecomeTheProgramsCodes) {
  struct Case {
    int ch;
    bool is_key_code;
    std::string expected;
  } cases[] = {
      {KEY_BACKSPACE, true, "\b"},
      {127, false, "\b"},
      {8, false, "\b"},
      {10, false, "\r"},
      {13, false, "\r"},
      {KEY_ENTER, true, "\r"},
      {27, false, "\x1b"},
      {20, false, "\x14"},
      {'a', false, "a"},
      {' ', false, " "},
      {0, false, ""},
      {KEY_UP, true, keys::Scan(keys::kUp)},
      {KEY_DOWN, true, keys::Scan(keys::kDown)},
      {KEY_LEFT, true, keys::Scan(keys::kLeft)},
      {KEY_RIGHT, true, keys::Scan(keys::kRight)},
      {KEY_HOME, true, keys::Scan(keys::kHome)},
      {KEY_END, true, keys::Scan(keys::kEnd)},
      {KEY_PPAGE, true, keys::Scan(keys::kPgUp)},
      {KEY_NPAGE, true, keys::Scan(keys::kPgDn)},
      {KEY_IC, true, keys::Scan(keys::kIns)},
      {KEY_DC, true, keys::Scan(keys::kDel)},
      {KEY_F(1), true, keys::Scan(keys::kF1)},
      {KEY_F(10), true, keys::Scan(keys::kF10)},
      {KEY_F(11), true, keys::Scan(keys::kF11)},
      {KEY_F(12), true, keys::Scan(keys::kF12)},
      {KEY_MOUSE, true, ""},
      {KEY_F(13), true, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(c.expected), Show(MapCursesKey(c.ch, c.is_key_code)))
        << "key " << c.ch << (c.is_key_code ? " (key code)" : "");
  }
  // These three are spelled out in bytes because the table above builds its expectations with
  // Scan, and a wrong prefix or scan number there could go unnoticed. The length 2 is needed,
  // since a string made from the bare literal would end at its leading zero.
  EXPECT_EQ(std::string("\0H", 2), MapCursesKey(KEY_UP, true));
  EXPECT_EQ(std::string("\0;", 2), MapCursesKey(KEY_F(1), true));
  EXPECT_EQ(std::string("\0S", 2), MapCursesKey(KEY_DC, true));
}

TEST(TerminalMapping, DosColoursToAnsi) {
  // The index is the DOS colour. Swapping the red and blue bits makes 1 and 4 change places, and 3
  // and 6, while 0, 2, 5 and 7 stay; the bright half repeats this 8 higher.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int dos = 0; dos < 16; ++dos) EXPECT_EQ(expected[dos], AnsiColour(dos)) << "DOS colour " << dos;
}

TEST(TerminalMapping, EightColourTerminalsShowBrightForegroundsBold) {
  // 15 on 1 is tried at both depths: 15 on 4 with 256 colours, bold 7 on 4 with 8. The 16-colour
  // row sits on the limit for direct colours, and 0 on 15 shows that a bright background alone
  // does not set bold.
  struct Case {
    int fg, bg, colours;
    TerminalColours expected;
  } cases[] = {
      {15, 1, 256, {15, 4, false}}, {14, 1, 16, {11, 4, false}}, {7, 9, 256, {7, 12, false}}, {15, 1, 8, {7, 4, true}},
      {14, 1, 8, {3, 4, true}},     {7, 0, 8, {7, 0, false}},    {12, 9, 8, {1, 4, true}},    {0, 15, 8, {0, 7, false}},
  };
  for (const auto& c : cases) {
    TerminalColours t = MapColours(c.fg, c.bg, c.colours);
    EXPECT_EQ(c.expected, t) << c.fg << " on " << c.bg << " with " << c.colours << " colours: got " << t.fg << " on "
                             << t.bg << (t.bold ? " bold" : "");
  }
}

}  // namespace
}  // namespace korvant
