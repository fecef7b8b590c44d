// The run-wide state of the data-entry program: what it owns from its start
// until it ends or hands over to the report program (the record buffer, the
// field texts, the open catalogue, the flags), and the few helpers every
// screen uses on it. Each screen is a function on this state that returns
// where the program goes next; DataEntry::Run dispatches, so no jump of the
// program ever nests a call.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "screen/form.h"
#include "platform/platform.h"
#include "core/field_table.h"
#include "core/record_buffer.h"
#include "screen/field_editor.h"
#include "storage/catalogue.h"

namespace korvant {

// Where a screen sends the program next.
enum class Next { kMainScreen, kAdd, kChange, kGet, kSearch, kPrint, kEnd };

// Empty on the main screen; "YES" while a Get runs; "S" during a Search.
enum class EntryMode { kNone, kGet, kSearch };

struct RunState {
  RunState(Platform& platform, bool back_from_report);
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Platform& platform;
  Console& console;
  FieldEditor editor;

  PreparedStrings strings;
  std::string date_text;
  FieldTable table;
  RecordBuffer buffer;
  FieldValues values;
  std::unique_ptr<Catalogue> catalogue;
  // What Catalogue::Open found wrong and mended, shown at the first menu.
  std::string open_warning;

  // Flags of the start-up and main menu.
  bool first_menu = true;
  const bool back_from_report;
  bool notice_shown = false;
  EntryMode entry_mode = EntryMode::kNone;
  int match_counter = 0;

  // The record in hand: the Get key (25 bytes), the key it was shown under
  // (Change compares with it) and its record number (the current node).
  std::string key_value;
  std::string old_key;
  int record_number = 0;

  void ClearStatusLine() { console.Write(strings.clear_status_line); }
  // Clear status line, then `text`.
  void StatusLine(std::string_view text);
  // Foreground `fg`, background as it is.
  void SetForeground(int fg);
};

// A one-letter answer, upper or lower case alike.
bool IsAnswer(std::string_view answer, char upper);

// The stored-field number of a stored field: its place among the fields
// that are not display-only (equal to the field number in the built-in table).
int StoredFieldNumber(const FieldTable& table, int field);


// A problem the program can not mend (a damaged index, a full one): the
// message on the status line and a hint below; the user presses a key.
void ShowProblem(RunState& state, std::string_view message);
// A storage result other than kOk, shown so the user can read it: "NOT
// FOUND" at the cursor followed by a line end for a deletion that missed its
// node, else the result's message on the status line; then a key.
void ShowStoreProblem(RunState& state, IndexStatus status, std::string_view message);

}  // namespace korvant
