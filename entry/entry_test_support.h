// Test fixture for the data-entry program (header only: used by the
// entry/*_test.cpp files). The program runs in a scripted session; the
// scripted console's status-line history lets the closing messages and
// "--> Deleted <--" be checked, which the main screen replaces at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "entry/data_entry.h"
#include "platform/files_memory.h"
#include "platform/scripted.h"
#include "storage/data_file.h"
#include "tests/support/session.h"

namespace korvant::testing {

inline std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline int16_t Int16At(const std::string& bytes, size_t offset) {
  if (bytes.size() < offset + 2) return 0;
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

inline constexpr int kRecordLength = 206;
inline const std::string kUsrScr = "Welcome to the software catalogue.\r\nPress Enter.\r\n";

// The files, prompts and messages as the user sees them, written out here so
// that a slip in the program's own texts fails the tests.
inline const std::string kDataFile = "KORVANT.DAT";
inline const std::string kIndexFile = "KORVANT.ISI";
inline const std::string kMapFile = "KORVANT.MAP";
inline constexpr char kFillCell = '\xFE';  // an empty cell of a field being entered
inline const std::string kMenuPrompt = "<A>dd Record, <G>et Record, <S>earch, <P>rint or <E>nd Program: ";
inline const std::string kFormEntryHelp = "Press backspace key to back up (or in Program field to abort):";
inline const std::string kSearchQuestion = "Search for data in a <F>ield, <A>nywhere, or <R>etrieve all records? ";
inline const std::string kMatchPrompt = "<C>hange, <D>elete, <S>top or Enter to continue: ";
inline const std::string kRecordNotFound = " --- Record Not Found ---";
inline const std::string kNoMoreRecords = " --- No More Records Found ---";
// Under a problem notice (row 25), while the program waits for a key.
inline const std::string kProblemKeyHint = "Strike any key to continue....";

// Field values of a record by field number; the rest are left empty.
using Fields = std::map<int, std::string>;

// The program in a session, with verbs to drive it and read it back.
class EntryDriver {
 public:
  Session session;
  ScriptedClock& clock = session.p.clock;
  ScriptedConsole& console = session.p.console;
  Printer& printer = session.p.printer;
  MemoryFiles& files = session.p.files;
  ScriptedShell& shell = session.p.shell;
  Platform& platform = session.platform();

  EntryOutcome outcome;
  bool returned = false;

  EntryDriver() { files.SetBytes("USR.SCR", kUsrScr); }

  // Runs a DataEntry until it first waits for a key.
  void Start(bool back_from_report = false) {
    session.Start([this, back_from_report](Platform&) {
      outcome = DataEntry(platform, back_from_report).Run();
      returned = true;
    });
  }
  // As the top-level loop does: a fresh start, and after a Print the
  // data-entry program again, back from the report program (the report
  // program itself is not run here). `outcomes` holds each Run's result.
  std::vector<EntryOutcome> outcomes;
  void StartWithHandOver() {
    session.Start([this](Platform&) {
      bool back = false;
      for (;;) {
        outcomes.push_back(DataEntry(platform, back).Run());
        if (outcomes.back().exit != EntryExit::kPrint) break;
        back = true;
      }
      returned = true;
    });
  }
  // A fresh start through the start-up text and the notice box.
  void StartAtMainMenu() {
    Start();
    Line("");  // the start-up text's Enter
    Key(" ");  // the key that closes the notice box
    RunUntilWaiting();
    ASSERT_TRUE(AtMenu()) << Dump();
  }
  // As StartAtMainMenu on files that the open had to mend: each warning it
  // gives waits for a key.
  void StartPastOpenWarnings() {
    Start();
    Line("");
    Key(" ");
    RunUntilWaiting();
    for (int i = 0; i < 10 && !AtMenu(); ++i) {
      Key(" ");
      RunUntilWaiting();
    }
    ASSERT_TRUE(AtMenu()) << Dump();
  }
  void StartBackFromReport() {
    Start(true);
    ASSERT_TRUE(AtMenu()) << Dump();
  }

  void Type(std::string_view text) { console.FeedText(text); }
  void Key(const std::string& key, int after_polls = 0) { console.Feed(key, after_polls); }
  void Line(std::string_view text) {
    Type(text);
    Key(keys::kEnter);
  }
  void RunUntilWaiting() { session.RunUntilWaiting(); }
  // Queues the lines and runs.
  void Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) Line(l);
    RunUntilWaiting();
  }

  // Add from the main menu with Enter after each field (empty ones too).
  void AddRecord(const Fields& fields) {
    Line("a");
    for (int f = 1; f <= kFieldCount; ++f) {
      auto it = fields.find(f);
      Line(it == fields.end() ? "" : it->second);
    }
    RunUntilWaiting();
    ASSERT_TRUE(AtMenu()) << Dump();
  }
  void AddRecords(const std::vector<Fields>& records) {
    for (const Fields& r : records) AddRecord(r);
  }
  // Get of `key` from the main menu, to the first match prompt.
  void Get(std::string_view key) { Lines({"g", key}); }

  // Screen.
  std::string Row(int row) const { return console.Row(row); }
  std::string Text(int row, int col, int width) const { return Row(row).substr(col - 1, width); }
  const Cell& At(int row, int col) const { return console.At(row, col); }
  std::string Status() const { return TrimRight(Row(23)); }
  // Whether row 23 begins with `prompt` (an answer may be waiting after it).
  bool StatusStarts(const std::string& prompt) const { return Row(23).compare(0, prompt.size(), prompt) == 0; }
  bool AtMenu() const { return !returned && StatusStarts(kMenuPrompt); }
  // Whether the status line ever began with `text` since the last Forget().
  bool StatusShowed(const std::string& text) const {
    for (const std::string& row : console.status_history)
      if (row.compare(0, text.size(), text) == 0) return true;
    return false;
  }
  void Forget() { console.ClearRecords(); }
  int Tones() const { return static_cast<int>(console.Tones().size()); }
  std::string Dump() const {
    std::string out;
    for (int r = 1; r <= Screen::kRows; ++r) {
      std::string row = Row(r);
      for (char& ch : row)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '#';
      out += row + "\n";
    }
    return out;
  }

  // Files.
  std::string DataBytes() const { return files.Bytes(kDataFile); }
  std::string Record(int n) const {
    const std::string bytes = DataBytes();
    const size_t at = static_cast<size_t>(n - 1) * kRecordLength;
    return at < bytes.size() ? bytes.substr(at, kRecordLength) : std::string();
  }
  // Field f of record n as stored (offsets of the built-in table).
  std::string StoredField(int n, int field) const {
    static const int kOffsets[] = {0, 0, 25, 43, 49, 72, 80, 86, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 206};
    return Record(n).substr(kOffsets[field], kOffsets[field + 1] - kOffsets[field]);
  }
  int RecordCount() const { return static_cast<int>(DataBytes().size() / kRecordLength); }
  int16_t MapRoot() const { return Int16At(files.Bytes(kMapFile), 0); }
  int16_t MapHighest() const { return Int16At(files.Bytes(kMapFile), 2); }
  int16_t MapLive() const { return Int16At(files.Bytes(kMapFile), 4); }
  // A record of `fields` as the data file holds it.
  static std::string RecordImage(const Fields& fields) {
    static const int kLengths[] = {0, 25, 18, 6, 23, 8, 6, 48, 1, 1, 1, 1, 1, 1, 1, 1, 1, 63};
    std::string image;
    for (int f = 1; f <= kFieldCount; ++f) {
      auto it = fields.find(f);
      std::string text = it == fields.end() ? "" : it->second;
      text.resize(kLengths[f], ' ');
      image += text;
    }
    return image;
  }
};

class EntryTest : public ::testing::Test, public EntryDriver {};

}  // namespace korvant::testing
