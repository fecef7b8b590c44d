#include "entry/data_entry.h"

#include <optional>

#include "entry/form_entry.h"
#include "entry/get_search.h"
#include "entry/run_state.h"
#include "entry/start_up.h"

namespace korvant {

DataEntry::DataEntry(Platform& platform, bool back_from_report)
    : state_(std::make_unique<RunState>(platform, back_from_report)) {}

DataEntry::~DataEntry() = default;

EntryOutcome DataEntry::Run() {
  RunState& state = *state_;
  if (std::optional<EntryOutcome> ended = StartUp(state)) return *ended;
  Next next = Next::kMainScreen;
  for (;;) {
    switch (next) {
      case Next::kMainScreen: next = MainScreen(state); break;
      case Next::kAdd: next = AddRecord(state); break;
      case Next::kChange: next = ChangeRecord(state); break;
      case Next::kGet: next = GetRecord(state); break;
      case Next::kSearch: next = SearchRecords(state); break;
      case Next::kPrint: return EntryOutcome{EntryExit::kPrint, {}};
      case Next::kEnd: return EntryOutcome{EntryExit::kEnd, {}};
    }
  }
}

}  // namespace korvant
