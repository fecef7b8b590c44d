// Letters beyond ASCII typed on a UTF-8 terminal, from the terminal's bytes
// to what the programs store, find and print: the bytes go through the key
// decoder as the terminal console reads them, into the data-entry and
// report programs on the scripted platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/entry_test_support.h"
#include "platform/real/terminal_decoder.h"
#include "report/report_test_support.h"

namespace korvant {
namespace {

// The program's keys for terminal bytes that arrive in `reads`, each read
// within the Esc delay of the one before and the terminal quiet after the
// last, under a UTF-8 locale.
std::vector<std::string> KeysOfReads(const std::vector<std::string>& reads) {
  const KeyTable& table = KeypadKeys();
  std::vector<std::string> keys;
  std::string pending;
  auto take = [&](bool quiet) {
    for (;;) {
      DecodedKey d = DecodeKey(pending, table, true, quiet);
      if (!d.complete) return;
      if (!d.key.empty()) keys.push_back(d.key);
      pending.erase(0, d.used);
    }
  };
  for (const std::string& read : reads) {
    pending += read;
    take(false);
  }
  take(true);
  return keys;
}

// `text` cut into reads of `size` bytes, a character's bytes split among them.
std::vector<std::string> ReadsOf(const std::string& text, size_t size) {
  std::vector<std::string> reads;
  for (size_t at = 0; at < text.size(); at += size) reads.push_back(text.substr(at, size));
  return reads;
}

std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// One name as typed, the code page 437 bytes it is taken as, and the error
// tones it sounds.
struct Typed {
  const char* label;
  std::vector<std::string> reads;  // UTF-8, as the terminal sends it, read by read
  std::string taken;
  int tones;
};

const std::vector<Typed>& Cases() {
  static const std::vector<Typed> cases = {
      {"e acute", {"Café Manager"}, "Caf\x82 Manager", 0},
      {"u umlaut", {"Münchhausen Math"}, "M\x81nchhausen Math", 0},
      {"one half", {"Disk ½ Full"}, "Disk \xAB Full", 0},
      {"box cross", {"Shelf ╬ top"}, "Shelf \xCE top", 0},
      {"pound",
       {"£5 Shop"},
       "\x9C"
       "5 Shop",
       0},
      {"no-break space", {"Two\u00A0Words"}, "Two Words", 0},
      {"euro refused", {"Euro € Sum"}, "Euro  Sum", 1},
      {"emoji refused", {"Fun 😀 Game"}, "Fun  Game", 1},
      {"note refused, not Enter", {"Song ♪ Book"}, "Song  Book", 1},
      {"pilcrow refused, not Ctrl-T", {"Mark ¶ Two"}, "Mark  Two", 1},
      {"left arrow refused, not Esc", {"Go ← Back"}, "Go  Back", 1},
      {"split across two reads", {"Caf\xC3", "\xA9 Manager"}, "Caf\x82 Manager", 0},
      {"backspace after e acute",
       {"Caf\xC3\xA9\x7F"
        "e Manager"},
       "Cafe Manager",
       0},
  };
  return cases;
}

using testing::EntryDriver;
using testing::RecordFields;

// A catalogue as import leaves it: the name as code page 437 bytes, beside
// another record.
std::vector<std::optional<RecordFields>> Catalogue(const std::string& name) {
  RecordFields other{"Plain Writer", "Editor", "", "", "", "", "", "", ""};
  RecordFields named{name, "Utility", "", "Shelf 2", "", "", "", "", ""};
  return {other, named};
}

void TypeKeys(EntryDriver& d, const Typed& c) {
  for (const std::string& key : KeysOfReads(c.reads)) d.Key(key);
}

TEST(TypedLetters, AFormFieldStoresThemAsCodePageBytes) {
  for (const Typed& c : Cases()) {
    EntryDriver d;
    d.StartAtMainMenu();
    d.Lines({"a"});
    d.Forget();
    TypeKeys(d, c);
    d.RunUntilWaiting();
    // Echoed in place, one cell each, before Enter.
    EXPECT_EQ(c.taken, d.Text(3, 11, static_cast<int>(c.taken.size()))) << c.label;
    EXPECT_EQ(c.tones, d.Tones()) << c.label;
    for (int field = 1; field <= 17; ++field) d.Line("");
    d.RunUntilWaiting();
    ASSERT_TRUE(d.AtMenu()) << c.label << "\n" << d.Dump();
    EXPECT_EQ(Pad(c.taken, 25), d.StoredField(1, 1)) << c.label;
    EXPECT_EQ(c.tones, d.Tones()) << c.label;
  }
}

TEST(TypedLetters, GetFindsTheNameImportStored) {
  for (const Typed& c : Cases()) {
    EntryDriver d;
    report_testing::WriteCatalogue(d.files, Catalogue(c.taken));
    d.StartAtMainMenu();
    d.Lines({"g"});
    d.Forget();
    TypeKeys(d, c);
    d.Line("");
    d.RunUntilWaiting();
    EXPECT_TRUE(d.StatusStarts(testing::kMatchPrompt)) << c.label << "\n" << d.Dump();
    EXPECT_EQ(Pad(c.taken, 25), d.Text(3, 11, 25)) << c.label;
    EXPECT_EQ("Utility", d.Text(3, 42, 7)) << c.label;
    EXPECT_EQ(c.tones, d.Tones()) << c.label;
  }
}

TEST(TypedLetters, ASearchTextFindsThem) {
  for (const Typed& c : Cases()) {
    EntryDriver d;
    report_testing::WriteCatalogue(d.files, Catalogue(c.taken));
    d.StartAtMainMenu();
    d.Lines({"s", "a"});
    d.Forget();
    TypeKeys(d, c);
    d.Line("");
    d.RunUntilWaiting();
    EXPECT_TRUE(d.StatusStarts("<S> to stop search or any other key for more...")) << c.label << "\n" << d.Dump();
    EXPECT_EQ(Pad(c.taken, 25), d.Text(3, 11, 25)) << c.label;
    EXPECT_EQ(c.tones, d.Tones()) << c.label;
  }
}

TEST(TypedLetters, TheReportsAnywhereTextSelectsThem) {
  for (const Typed& c : Cases()) {
    report_testing::ReportHarness h;
    const auto records = Catalogue(c.taken);
    report_testing::WriteCatalogue(h.s.files(), records);
    h.Start();
    h.Answer("S");
    h.Answer("A");
    h.s.console().ClearRecords();
    for (const std::string& key : KeysOfReads(c.reads)) h.s.Key(key);
    h.Answer("");
    const std::string expected = report_testing::ExpectedReportOf(records, {2});
    EXPECT_EQ(expected, h.Printed()) << c.label << ": " << report_testing::FirstDifference(expected, h.Printed());
    EXPECT_EQ(c.tones, static_cast<int>(h.s.console().Tones().size())) << c.label;
  }
}

// Hundreds of characters at once, cut into reads anywhere: each is taken or
// refused in turn, as typed; once the field is full every one sounds the
// tone.
TEST(TypedLetters, APasteIsTakenAsTyping) {
  std::string paste;
  for (int i = 0; i < 40; ++i) paste += "Café ½ € ";  // 9 characters, 8 taken
  EntryDriver d;
  d.StartAtMainMenu();
  d.Lines({"a", "Pasted"});
  for (int field = 2; field <= 16; ++field) d.Line("");
  d.RunUntilWaiting();
  d.Forget();
  for (const std::string& key : KeysOfReads(ReadsOf(paste, 7))) d.Key(key);
  d.Line("");
  d.RunUntilWaiting();
  ASSERT_TRUE(d.AtMenu()) << d.Dump();
  std::string remarks;
  for (int i = 0; i < 7; ++i) remarks += "Caf\x82 \xAB  ";
  remarks += "Caf\x82 \xAB ";
  EXPECT_EQ(remarks, d.StoredField(1, 17));
  EXPECT_EQ(360 - 63, d.Tones());
}

// A one-letter answer beyond ASCII is taken as the letter typed and is a
// wrong answer like any other.
TEST(TypedLetters, AOneLetterAnswerBeyondAsciiIsAWrongAnswer) {
  EntryDriver d;
  d.StartAtMainMenu();
  d.Forget();
  for (const std::string& key : KeysOfReads({"É"})) d.Key(key);
  d.RunUntilWaiting();
  EXPECT_EQ("\x90", d.Text(23, 65, 1)) << d.Dump();
  d.Line("");
  d.RunUntilWaiting();
  EXPECT_TRUE(d.AtMenu()) << d.Dump();
  EXPECT_EQ(1, d.Tones()) << "the refused menu choice's tone";

  report_testing::ReportHarness h;
  report_testing::WriteCatalogue(h.s.files(), Catalogue("Name"));
  h.Start();
  for (const std::string& key : KeysOfReads({"é"})) h.s.Key(key);
  h.s.RunUntilWaiting();
  EXPECT_EQ("\x82", h.s.Text(23, 47, 1)) << h.s.Dump();
  h.Answer("");
  EXPECT_TRUE(h.StatusIs(report_testing::kMenuPrompt + "_")) << h.s.Dump();
  EXPECT_EQ(1, h.s.console().Beeps()) << "the refused report menu choice's bell";
  EXPECT_TRUE(h.s.console().Tones().empty());
}

// The Amount takes the letter as typed and refuses it at Enter, as it does
// any other letter.
TEST(TypedLetters, AnAmountRefusesALetterBeyondAsciiAtEnter) {
  EntryDriver d;
  d.StartAtMainMenu();
  d.Lines({"a", "Priced", "", "", "", ""});
  d.Forget();
  for (const std::string& key : KeysOfReads({"1½"})) d.Key(key);
  d.RunUntilWaiting();
  EXPECT_EQ("1\xAB", d.Text(5, 68, 2));
  EXPECT_EQ(0, d.Tones());
  d.Line("");
  d.RunUntilWaiting();
  EXPECT_EQ(1, d.Tones()) << "the numeric check's tone";
  d.Line("12");
  for (int field = 7; field <= 17; ++field) d.Line("");
  d.RunUntilWaiting();
  ASSERT_TRUE(d.AtMenu()) << d.Dump();
  EXPECT_EQ(" 12.00", d.StoredField(1, 6));
}

}  // namespace
}  // namespace korvant
