// The key decoder on byte streams, with a small key table of the kind
// terminfo gives (xterm's and Linux's shapes), no terminal involved.
#include "platform/real/terminal_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvant {
namespace {

KeyTable Table() {
  KeyTable t = KeypadKeys();
  t["\x1bOA"] = std::string("\0H", 2);    // Up, application mode
  t["\x1b[A"] = std::string("\0H", 2);    // Up, cursor mode
  t["\x1b[3~"] = std::string("\0S", 2);   // Del
  t["\x1bOP"] = std::string("\0;", 2);    // F1, xterm
  t["\x1b[[A"] = std::string("\0;", 2);   // F1, Linux console
  t["\x1b[11~"] = std::string("\0;", 2);  // F1, rxvt
  return t;
}

std::string Show(const std::string& key) {
  std::string out;
  for (unsigned char c : key) out += std::to_string(c) + " ";
  return out;
}

// All keys of a stream that arrived at once and was followed by quiet.
std::vector<std::string> Keys(std::string_view bytes, bool utf8 = true) {
  std::vector<std::string> keys;
  const KeyTable table = Table();
  while (!bytes.empty()) {
    DecodedKey d = DecodeKey(bytes, table, utf8, true);
    EXPECT_TRUE(d.complete);
    EXPECT_GE(d.used, 1u);
    if (!d.complete || d.used == 0) break;
    if (!d.key.empty()) keys.push_back(Show(d.key));
    bytes.remove_prefix(d.used);
  }
  return keys;
}

using List = std::vector<std::string>;

TEST(TerminalDecoder, StreamsBecomeTheProgramsKeys) {
  const std::string no_meaning = "0 255 ";
  struct Case {
    std::string bytes;
    List keys;
  } cases[] = {
      {"ab", {"97 ", "98 "}},
      {"\r\n\x7f\b", {"13 ", "13 ", "8 ", "8 "}},
      {std::string("\0x", 2), {"120 "}},     // code 0 is dropped
      {"\x1b", {"27 "}},                     // a lone Esc
      {"\x1bOA\x1b[A", {"0 72 ", "0 72 "}},  // Up in both modes
      {"\x1b[3~x", {"0 83 ", "120 "}},
      {"\x1b[[A", {"0 59 "}},  // Linux F1, not Esc [ [ and "A"
      {"\x1b[11~", {"0 59 "}},
      // The keypad in application mode: Enter, digits, point, minus.
      {"\x1bOM\x1bOq\x1bOr\x1bOp\x1bOn\x1bOm", {"13 ", "49 ", "50 ", "48 ", "46 ", "45 "}},
      // Unknown sequences are one key that means nothing, never text.
      {"\x1b[99~z", {no_meaning, "122 "}},
      {"\x1b[1;5A", {no_meaning}},
      {"\x1bO2Pz", {no_meaning, "122 "}},
      {"\x1b[?", {no_meaning}},                    // cut short, then quiet
      {"\x1b[1\rq", {no_meaning, "13 ", "113 "}},  // a control ends it early
      // Alt chords: the old keyboard's two-character keys.
      {"\x1bx\x1b"
       "A\x1b"
       "1\x1b"
       "0",
       {"0 45 ", "0 30 ", "0 120 ", "0 129 "}},
      {"\x1b;", {no_meaning}},
      {"\x1b\xc3\xa9z", {no_meaning, "122 "}},  // Alt-é takes the whole character
      {"\x1b\x1b[A", {no_meaning}},             // Alt with Up
      {"\x1b\x1b", {no_meaning}},
  };
  for (const auto& c : cases) {
    List shown;
    for (unsigned char ch : c.bytes) shown.push_back(std::to_string(ch));
    std::string name;
    for (auto& s : shown) name += s + " ";
    EXPECT_EQ(c.keys, Keys(c.bytes)) << "bytes " << name;
  }
}

TEST(TerminalDecoder, APartialKeyWaitsUntilTheEscDelayHasPassed) {
  const KeyTable table = Table();
  // Each is the start of a longer key: wait while more may come...
  for (std::string_view part : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\xc3", "\xe2\x99", "\x1b\xc3"}) {
    DecodedKey d = DecodeKey(part, table, true, false);
    EXPECT_FALSE(d.complete) << Show(std::string(part));
    EXPECT_EQ(0u, d.used);
  }
  // ...and take what stands once the terminal stayed quiet.
  DecodedKey esc = DecodeKey("\x1b", table, true, true);
  EXPECT_TRUE(esc.complete);
  EXPECT_EQ("\x1b", esc.key);
  DecodedKey half = DecodeKey("\x1b[[", table, true, true);
  EXPECT_TRUE(half.complete);
  EXPECT_EQ(3u, half.used);
  EXPECT_EQ(Show(std::string("\0\xff", 2)), Show(half.key));
  // A whole key is complete at once, with more bytes behind it or without.
  DecodedKey up = DecodeKey("\x1bOAq", table, true, false);
  EXPECT_TRUE(up.complete);
  EXPECT_EQ(3u, up.used);
  DecodedKey alt = DecodeKey("\x1bx", table, true, false);
  EXPECT_TRUE(alt.complete);
  EXPECT_EQ(Show(std::string("\0-", 2)), Show(alt.key));
}

// Under a terminal type other than Linux's the table has no Esc [ [ keys:
// the console's function key is still one key, its letter never typed.
TEST(TerminalDecoder, ALinuxFunctionKeyUnderAnotherTerminalTypeIsOneKeyWithNoMeaning) {
  KeyTable xterm = KeypadKeys();
  xterm["\x1bOP"] = std::string("\0;", 2);
  const std::string no_meaning = "0 255 ";
  const struct {
    std::string bytes;
    List keys;
  } cases[] = {
      {"\x1b[[A", {no_meaning}},
      {"\x1b[[Ez", {no_meaning, "122 "}},
      {"\x1b[[[x", {no_meaning, "120 "}},
      {"\x1b[[\rq", {no_meaning, "13 ", "113 "}},  // a control is a key of its own
  };
  for (const auto& c : cases) {
    List keys;
    std::string_view rest = c.bytes;
    while (!rest.empty()) {
      DecodedKey d = DecodeKey(rest, xterm, true, true);
      ASSERT_TRUE(d.complete);
      ASSERT_GE(d.used, 1u);
      if (!d.key.empty()) keys.push_back(Show(d.key));
      rest.remove_prefix(d.used);
    }
    EXPECT_EQ(c.keys, keys) << Show(c.bytes);
  }
  // Its last byte may still come within the Esc delay.
  DecodedKey part = DecodeKey("\x1b[[", xterm, true, false);
  EXPECT_FALSE(part.complete);
  EXPECT_EQ(0u, part.used);
}

// A typed character is its code page 437 code where the code page holds it
// beyond ASCII; every other character beyond ASCII is the refused-character
// key, never a control key nor nothing.
TEST(TerminalDecoder, Utf8CharactersAreTheirCodePageCodeOrRefused) {
  const std::string refused = "0 254 ";
  struct Case {
    const char* label;
    std::string bytes;
    List keys;
  } cases[] = {
      {"e acute", "\xc3\xa9", {"130 "}},
      {"u umlaut", "\xc3\xbc", {"129 "}},
      {"one half", "\xc2\xbd", {"171 "}},
      {"box cross", "\xe2\x95\xac", {"206 "}},
      {"pound", "\xc2\xa3", {"156 "}},
      {"capital E acute", "\xc3\x89", {"144 "}},
      {"no-break space is a blank",
       "a\xc2\xa0"
       "b",
       {"97 ", "32 ", "98 "}},
      {"euro", "\xe2\x82\xac.", {refused, "46 "}},
      {"o macron", "\xc5\x8d", {refused}},
      {"a CJK letter", "\xe6\xbc\xa2", {refused}},
      {"an emoji", "\xf0\x9f\x98\x80!", {refused, "33 "}},
      // Glyphs whose code is a control: never Enter, Backspace, Ctrl-T or Esc.
      {"note is not Enter", "\xe2\x99\xaa", {refused}},
      {"inverse bullet is not Backspace", "\xe2\x97\x98", {refused}},
      {"pilcrow is not Ctrl-T", "\xc2\xb6", {refused}},
      {"left arrow is not Esc", "\xe2\x86\x90", {refused}},
      {"diamond", "\xe2\x99\xa6", {refused}},
      {"house", "\xe2\x8c\x82", {refused}},
      {"a C1 control", "\xc2\x85", {refused}},
      // Bytes that are no character: one refused key up to the break.
      {"stray bytes", "\xff\x80", {refused, refused}},
      {"cut short by ASCII", "\xc3(", {refused, "40 "}},
      {"cut short by a lead byte", "\xe2\x82\xc3\xa9", {refused, "130 "}},
      {"overlong Enter", "\xe0\x80\x8d", {refused}},
      {"overlong letter", "\xe0\x81\x81", {refused}},
      {"a surrogate", "\xed\xa0\x80", {refused}},
      {"beyond Unicode", "\xf4\x90\x80\x80", {refused}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.keys, Keys(c.bytes)) << c.label;
}

TEST(TerminalDecoder, OutsideUtf8EveryHighByteIsARefusedCharacter) {
  const std::string refused = "0 254 ";
  EXPECT_EQ(List({refused, "97 "}), Keys("\xe9"
                                         "a",
                                         false));
  EXPECT_EQ(List({refused, refused, "13 "}), Keys("\xc3\xa9\r", false));  // é in UTF-8: two bytes
  EXPECT_EQ(List({refused}), Keys("\xa0", false));
  EXPECT_EQ(List({refused}), Keys("\x82", false));
}

// A character split across reads is one character when its rest comes
// within the Esc delay; cut off by the delay, it is refused once.
TEST(TerminalDecoder, ASplitCharacterIsOneKey) {
  const KeyTable table = Table();
  DecodedKey first = DecodeKey("\xe2\x95", table, true, false);
  EXPECT_FALSE(first.complete);
  DecodedKey whole = DecodeKey("\xe2\x95\xac", table, true, false);
  ASSERT_TRUE(whole.complete);
  EXPECT_EQ(3u, whole.used);
  EXPECT_EQ("206 ", Show(whole.key));
  DecodedKey cut = DecodeKey("\xe2\x95", table, true, true);
  ASSERT_TRUE(cut.complete);
  EXPECT_EQ(2u, cut.used);
  EXPECT_EQ("0 254 ", Show(cut.key));
}

// A paste: hundreds of characters at once, in reads cut anywhere (a
// character's bytes across two reads among them), give the keys of the text
// typed one character at a time: no byte lost or doubled.
TEST(TerminalDecoder, APasteCutIntoReadsAnywhereGivesTheSameKeys) {
  const std::string piece = "Caf\xc3\xa9 \xe2\x95\xac \xe2\x82\xac\xf0\x9f\x98\x80\xc2\xbd\xe2\x99\xaa\xc2\xa0x\x7f";
  List expected;
  for (const char* key :
       {"67 ", "97 ", "102 ", "130 ", "32 ", "206 ", "32 ", "0 254 ", "0 254 ", "171 ", "0 254 ", "32 ", "120 ", "8 "})
    expected.push_back(key);
  std::string paste;
  List all;
  for (int i = 0; i < 30; ++i) {
    paste += piece;
    all.insert(all.end(), expected.begin(), expected.end());
  }
  ASSERT_GT(paste.size(), 500u);
  const KeyTable table = Table();
  for (size_t read_size = 1; read_size <= 9; ++read_size) {
    std::string pending;
    List keys;
    for (size_t at = 0; at < paste.size(); at += read_size) {
      pending += paste.substr(at, read_size);
      for (;;) {
        DecodedKey d = DecodeKey(pending, table, true, false);
        if (!d.complete) break;
        if (!d.key.empty()) keys.push_back(Show(d.key));
        pending.erase(0, d.used);
      }
    }
    EXPECT_EQ("", Show(pending)) << "reads of " << read_size;
    EXPECT_EQ(all, keys) << "reads of " << read_size;
  }
}

}  // namespace
}  // namespace korvant
