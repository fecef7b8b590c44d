// The data-entry program: shows the start-up text, opens the catalogue,
// draws the form and runs the main menu, from which every operation
// (add, get, search, change, delete) returns to the main screen. It ends
// at the menu's End, or hands over to the report program at its Print; the
// top-level loop then builds a new DataEntry with back_from_report set,
// which skips the start-up text, the notice box and the start-up key wait.
//
// Shape, the same as the report program's: one object owns the whole run
// state (private, so no screen reaches another's variables but through this
// class), each screen is a member function that returns the Step where the
// program goes next, and Run's loop dispatches, so a "go to the main
// screen" is a return and the call depth never grows with use. One class
// rather than free functions over a public state struct: the state's
// lifetime is the program's, the header below is the one map of its
// screens, and what a screen hands to the next (the record in hand of a
// Change) is an argument, never a flag left in the state.
//
// The member functions live in one file per screen:
//   data_entry.cpp      the Run loop, the status line, the problem notices,
//                       the key pause, statistics display, key-field notice,
//                       a field's text at its place in its colour
//   start_up.cpp        start-up, main screen, main menu, open warnings
//   form_entry.cpp      the walk over the fields and the store (Add, Change)
//   get_search.cpp      Get, Search and the scan
//   match_display.cpp   the match display and the delete question
//   notice_box.cpp      the notice box
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "entry/record_match.h"
#include "platform/platform.h"
#include "screen/field_editor.h"
#include "screen/form.h"
#include "storage/catalogue.h"
#include "storage/index.h"

namespace korvant {

enum class EntryExit { kEnd, kPrint };

struct EntryOutcome {
  EntryExit exit = EntryExit::kEnd;
  // Set when the program must end saying why on the plain terminal (the
  // catalogue is in use by another copy, or could not be opened).
  Status failure;
  // Ended at once because the folder has no start-up text (no failure).
  bool start_up_text_missing = false;
};

// The entry colour of field 1..17 (a text colour, always on colour 0), the
// same in the form entry and the match display.
int FieldColour(int field);

// The record a Change replaces: the key it was found under (the Get key, 25
// bytes) and its record number (the node of the match on display).
struct RecordInHand {
  std::string key;
  int record_number = 0;
};

class DataEntry {
 public:
  DataEntry(Platform& platform, bool back_from_report);
  DataEntry(const DataEntry&) = delete;
  DataEntry& operator=(const DataEntry&) = delete;

  // Runs until End or Print; the files are closed when this object goes.
  EntryOutcome Run();

 private:
  enum class Step { kMainScreen, kAdd, kGet, kSearch, kPrint, kEnd };

  // data_entry.cpp
  void ClearStatusLine();
  void StatusLine(std::string_view text);  // clear status line, then `text`
  void SetForeground(int fg);              // background as it is
  // A problem the program can not mend (a damaged index, a full one): the
  // message on the status line and a hint below; the user presses a key.
  void ShowProblem(std::string_view message);
  // A storage result other than kOk: "NOT FOUND" at the cursor followed by
  // a line end for a deletion that missed its node, else its words
  // (messages::StoreProblem) on the status line; then a key.
  void ShowStoreProblem(IndexStatus status);
  void HintAndWait();
  // Saves the cursor, writes the statistics when asked, waits for one key
  // (not after a restart from the report program), puts the cursor back and
  // leaves the colours 15 on 0.
  void KeyPause(bool statistics);
  void WriteStatistics();
  void StatisticsDisplay() { KeyPause(true); }  // Ctrl-T in any entry
  void KeyFieldNotice() { KeyPause(false); }    // a blank Program in Add
  // `text` at the field's place in its colour on 0; the Amount as "###.##"
  // unless it holds the overflow marker, which shows as it is.
  void ShowField(int field, const std::string& text);

  // form_entry.cpp
  // A full catalogue met by a change of key, as the Program field is left:
  // the problem and a key, then the form as it was, the Program field
  // holding `stored` (the record's key) again.
  void RefuseNewKey(const std::string& stored);

  // start_up.cpp
  // Shows the start-up text (not after a restart from the report program)
  // and opens the catalogue. An outcome when the program ends right there.
  std::optional<EntryOutcome> StartUp();
  // Redraws the form, shows the notice box once and the start-up key wait
  // at the first menu, clears the field texts, shows the record count, then
  // runs the main menu and returns its choice.
  Step MainScreen();
  Step MainMenu();
  void ShowOpenWarning();
  void ShowRecordCount();
  void ClearNoticeArea();

  // form_entry.cpp
  Step AddRecord();
  Step ChangeRecord(const RecordInHand& record);
  // The walk over the fields, then the store: a new record when nothing is
  // in hand, else over the record in hand or under a new key.
  Step FormEntry(const std::optional<RecordInHand>& changing);
  void Store(const std::string& key, const std::optional<RecordInHand>& changing);

  // get_search.cpp
  Step GetRecord();
  Step SearchRecords();
  std::optional<Comparison> AskComparison();
  std::optional<SearchTest> AskFieldSearch();
  Step Scan(const SearchTest& test, bool found_any);
  // " --- Record Not Found ---" when nothing was shown, else " --- No More
  // Records Found ---". The main screen follows at once.
  void Closing(bool found_any);

  // match_display.cpp
  // Buffer to fields and every field at its place in its colour; leaves
  // the colours 15 on 0. All a Search shows of a match.
  void ShowRecord();
  // A Get from its first lookup of `key`: match display, match prompt, next
  // lookups, until Stop, Change (the form entry on the record in hand), a
  // delete answered, or the closing message.
  Step ShowGetMatches(const std::string& key, LookupResult lookup);
  void ConfirmDelete(const RecordInHand& record);

  // notice_box.cpp: draws the box, sets notice shown and beeps.
  void ShowNoticeBox();

  Platform& platform_;
  Console& console_;
  FieldEditor editor_;
  PreparedStrings strings_;
  std::string date_text_;
  FieldTable table_;
  RecordBuffer buffer_;
  FieldValues values_;
  std::unique_ptr<Catalogue> catalogue_;
  // What Catalogue::Open found wrong and mended, shown at the first menu.
  std::string open_warning_;

  bool first_menu_ = true;
  const bool back_from_report_;
  bool notice_shown_ = false;
};

}  // namespace korvant
