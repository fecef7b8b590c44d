// The match display: a found record's fields put on the form. After a Get
// it numbers the match on row 24 and offers Change, Delete (confirmed), Stop
// or the next record with the same key, in the order they were added.
#pragma once

#include "entry/run_state.h"
#include "storage/index.h"

namespace korvant {

// Buffer to fields, old key = key value, and every field at its place in
// its colour; leaves the colours 15 on 0. All a Search shows of a match.
void ShowRecord(RunState& state);

// A Get from its first lookup: match display, match prompt, next lookups,
// until Stop, Change (returns Next::kChange with the record in hand), a
// delete answered, or the closing message.
Next ShowGetMatches(RunState& state, LookupResult lookup);

// Polls until a key (consumed) or half a second has passed.
void ShortPause(RunState& state);

}  // namespace korvant
