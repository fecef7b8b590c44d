// The form entry: the seventeen fields typed one after the other in place on
// the form, then stored. Add starts from an empty form and stores a new
// record; Change starts from the record on display after a Get (field
// texts, record buffer, old key and record number in the run state) and
// replaces it. Nothing is written before the store, so backing out of the
// Program field discards the entry. Both end at the main screen.
#pragma once

#include "entry/run_state.h"

namespace korvant {

Next AddRecord(RunState& state);
Next ChangeRecord(RunState& state);

}  // namespace korvant
