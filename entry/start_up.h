// The frame of the data-entry program: the start-up sequence (start-up
// text, console, catalogue), the main screen every operation returns to,
// and the main menu that dispatches from it.
#pragma once

#include <optional>

#include "entry/data_entry.h"
#include "entry/run_state.h"

namespace korvant {

// Shows the start-up text (not after a restart from the report program)
// and opens the catalogue. An outcome when the program ends right there: a
// missing USR.SCR (after its message) or a catalogue that can not be opened.
std::optional<EntryOutcome> StartUp(RunState& state);

// Redraws the form, shows the notice box once per start and the start-up
// key wait at the first menu, clears the field texts, shows the record
// count, then runs the main menu and returns its choice.
Next MainScreen(RunState& state);

}  // namespace korvant
