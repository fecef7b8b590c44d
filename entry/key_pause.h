// The key pause and the two services built on it: the statistics display
// (Ctrl-T in any entry) and the key-field notice (a blank Program in Add).
// The key pause leaves the text cursor visible and the colours 15 on 0.
#pragma once

#include "entry/run_state.h"

namespace korvant {

// Saves the cursor, writes the statistics when asked, waits for one key
// (not after a restart from the report program), and puts the cursor back.
void KeyPause(RunState& state, bool statistics);

// The five statistics values over rows 11 to 13 of the form, no labels,
// then the key pause.
void StatisticsDisplay(RunState& state);

// Holds the screen until a key when the Program field is left blank.
void KeyFieldNotice(RunState& state);

}  // namespace korvant
