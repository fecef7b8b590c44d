// Finding records. Get looks a typed key up in the index and goes on to the
// match display; Search reads the data file in record-number order and
// shows each record that passes the chosen test (a text in one field or a
// number comparison, a text anywhere, or every record), one per key.
#pragma once

#include "entry/run_state.h"

namespace korvant {

Next GetRecord(RunState& state);
Next SearchRecords(RunState& state);

// The end of a Get, a next lookup or a scan without a further record:
// " --- Record Not Found ---" when nothing was shown, else " --- No More
// Records Found ---". The main screen follows at once.
void Closing(RunState& state, bool found_any);

}  // namespace korvant
