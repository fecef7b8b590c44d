// The data-entry program: shows the start-up text, opens the catalogue,
// draws the form and runs the main menu, from which every operation
// (add, get, search, change, delete) returns to the main screen. It ends
// at the menu's End, or hands over to the report program at its Print; the
// top-level loop then builds a new DataEntry with back_from_report set,
// which skips the start-up text, the notice box and the start-up key wait.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace korvant {

struct RunState;  // entry/run_state.h

enum class EntryExit { kEnd, kPrint };

struct EntryOutcome {
  EntryExit exit = EntryExit::kEnd;
  // Set when the program must end with a message for the plain terminal
  // (the catalogue is in use by another copy, or could not be opened).
  std::string message;
};

class DataEntry {
 public:
  DataEntry(Platform& platform, bool back_from_report);
  ~DataEntry();
  DataEntry(const DataEntry&) = delete;
  DataEntry& operator=(const DataEntry&) = delete;

  // Runs until End or Print; the files are closed when this object goes.
  EntryOutcome Run();

 private:
  std::unique_ptr<RunState> state_;
};

}  // namespace korvant
