#include "entry/match_display.h"

#include <set>

#include "entry/field_display.h"
#include "entry/get_search.h"
#include "entry/messages.h"

namespace korvant {

namespace {

constexpr double kShortPauseSeconds = 0.5;

// The delete question, asked again at the cursor until Y or N.
void ConfirmDelete(RunState& state) {
  Console& console = state.console;
  state.StatusLine(messages::kDeleteQuestion);
  for (;;) {
    const std::string answer = state.editor.FreshEntry(1);
    if (IsAnswer(answer, 'N')) {
      ErrorTone(console);
      state.StatusLine(messages::kNotDeleted);
      ShortPause(state);
      return;
    }
    if (IsAnswer(answer, 'Y')) {
      state.StatusLine(messages::kDeleted);
      StoreResult result = state.catalogue->Delete(state.key_value, state.record_number);
      if (result.status != IndexStatus::kOk) ShowStoreProblem(state, result.status, result.message);
      return;
    }
  }
}

}  // namespace

void ShowRecord(RunState& state) {
  BufferToFields(state.table, state.buffer, state.values);
  state.old_key = state.key_value;
  for (int field = 1; field <= state.table.Count(); ++field) ShowField(state, field, state.values.text[field]);
  state.console.SetColours(15, 0);
}

Next ShowGetMatches(RunState& state, LookupResult lookup) {
  Console& console = state.console;
  bool found_any = false;
  // Each step of the chain is bounded by the tree; a damaged index whose
  // links run in a circle would still offer the same records for ever.
  std::set<int> shown;
  for (;;) {
    if (lookup.status == IndexStatus::kOk && lookup.found && !shown.insert(lookup.node).second) {
      lookup.status = IndexStatus::kDamaged;
    }
    if (lookup.status != IndexStatus::kOk) {
      ShowProblem(state, IndexStatusMessage(lookup.status));
      return Next::kMainScreen;
    }
    if (!lookup.found) {
      Closing(state, found_any);
      return Next::kMainScreen;
    }
    state.record_number = lookup.node;
    state.catalogue->Data().Read(lookup.node, state.buffer);
    if (state.buffer.IsDeleted()) {
      // Said first; the empty record is still offered, so that Delete can
      // remove the index entry that is left.
      ShowProblem(state, messages::kRecordMissingStart + NumberText(lookup.node) + messages::kRecordMissingEnd);
    }
    ShowRecord(state);

    ++state.match_counter;
    console.Locate(24, 1);
    console.Write(messages::kMatchNumberWords + NumberText(state.match_counter) + messages::kMatchNumberEnd);
    console.Locate(23, 1);
    console.Write(state.strings.blank_line);
    state.SetForeground(7);
    console.Locate(23, 1);
    console.Write(messages::kMatchPrompt);

    const std::string answer = state.editor.FreshEntry(1);
    if (IsAnswer(answer, 'S')) return Next::kMainScreen;
    if (IsAnswer(answer, 'C')) return Next::kChange;
    if (IsAnswer(answer, 'D')) {
      ConfirmDelete(state);
      return Next::kMainScreen;
    }
    // Anything else, Enter alone and the back-up signal included: the next
    // record with the same key.
    found_any = true;
    lookup = state.catalogue->FindNext(state.key_value, lookup.right_link);
  }
}

void ShortPause(RunState& state) {
  // Measured on the monotonic clock: the time of day wraps at midnight,
  // where a pause measured on it would never end.
  Console& console = state.console;
  const double start = state.platform.clock.MonotonicSeconds();
  for (;;) {
    if (!console.ReadKey().empty()) return;
    if (state.platform.clock.MonotonicSeconds() - start >= kShortPauseSeconds) return;
    console.Idle();
  }
}

}  // namespace korvant
