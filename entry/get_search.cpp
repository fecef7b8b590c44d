#include "entry/get_search.h"

#include <optional>

#include "entry/match_display.h"
#include "entry/messages.h"
#include "entry/record_match.h"
#include "storage/index.h"

namespace korvant {

namespace {

std::optional<SearchMode> SearchModeOf(const std::string& answer) {
  if (answer.size() != 1) return std::nullopt;
  switch (answer[0]) {
    case 'F': case 'f': return SearchMode::kField;
    case 'A': case 'a': return SearchMode::kAnywhere;
    case 'R': case 'r': return SearchMode::kAll;
    default: return std::nullopt;
  }
}

// The comparison choice for a numeric field; nothing when the answer is
// empty (the search is abandoned).
std::optional<Comparison> AskComparison(RunState& state) {
  for (;;) {
    state.StatusLine(messages::kComparisonQuestion);
    const std::string answer = state.editor.FreshEntry(1);
    if (answer.empty()) return std::nullopt;
    // Capital by clearing the bit of value 32, then its place in "LGE".
    const char capital = static_cast<char>(answer[0] & ~32);
    const std::string choices = "LGE";
    const auto place = choices.find(capital);
    if (place != std::string::npos) return static_cast<Comparison>(place + 1);
  }
}

// The field walk: Enter passes a field, a typed text picks it. Nothing
// when the walk runs past the last field or the comparison is abandoned.
std::optional<SearchTest> AskFieldSearch(RunState& state) {
  Console& console = state.console;
  const FieldTable& table = state.table;
  state.StatusLine(messages::kSelectFieldHelp);
  state.editor.FreshEntry(1);  // whatever is typed is ignored
  state.StatusLine(messages::kFieldWalkHelp);
  for (int field = 1; field <= table.Count(); ++field) {
    if (!table.IsStored(field)) continue;
    for (;;) {
      console.Locate(table.ScreenRow(field), table.ScreenCol(field));
      const std::string text = state.editor.FreshEntry(table.Row(field).length);
      if (text.empty()) break;
      const bool numeric = table.Row(field).type != FieldType::kText;
      if (numeric && !NumericCheck(console, text)) {
        state.StatusLine(messages::kFieldWord + NumberText(field) + messages::kRequiresNumeric);
        continue;
      }
      SearchTest test{SearchMode::kField, field, text, Comparison::kEqual};
      if (table.Row(field).type == FieldType::kNumeric) {
        std::optional<Comparison> comparison = AskComparison(state);
        if (!comparison) return std::nullopt;
        test.comparison = *comparison;
      }
      return test;
    }
  }
  return std::nullopt;
}

// The scan, one match at a time, each waiting for a key; "S" stops it.
Next Scan(RunState& state, const SearchTest& test, bool found_any) {
  Console& console = state.console;
  DataFile& data = state.catalogue->Data();
  const int64_t places = data.RecordPlaces();
  int matches = 0;
  for (int64_t r = 0; (r = NextMatch(data, state.buffer, state.table, test, r, places)) != 0;) {
    ++matches;
    found_any = true;
    ShowRecord(state);
    state.SetForeground(7);
    state.ClearStatusLine();
    console.WriteLine(messages::kScanPrompt);
    console.Write(messages::kMatchNumberWords + NumberText(matches) + messages::kMatchNumberEnd);
    const std::string key = WaitKey(console);
    if (key == "S" || key == "s") return Next::kMainScreen;
  }
  Closing(state, found_any);
  return Next::kMainScreen;
}

}  // namespace

Next GetRecord(RunState& state) {
  Console& console = state.console;
  console.Locate(state.table.ScreenRow(1), state.table.ScreenCol(1));
  const std::string text = state.editor.FreshEntry(kKeyLength);
  if (text.empty()) return Next::kMainScreen;
  // A back-up signal is not special here: it is a key no record has.
  state.key_value = KeyValue(text);
  return ShowGetMatches(state, state.catalogue->Find(state.key_value));
}

Next SearchRecords(RunState& state) {
  state.entry_mode = EntryMode::kSearch;
  std::optional<SearchMode> mode;
  while (!mode) {
    state.StatusLine(messages::kSearchQuestion);
    mode = SearchModeOf(state.editor.FreshEntry(1));
  }
  switch (*mode) {
    case SearchMode::kField: {
      std::optional<SearchTest> test = AskFieldSearch(state);
      if (!test) return Next::kMainScreen;
      return Scan(state, *test, false);
    }
    case SearchMode::kAnywhere: {
      state.SetForeground(7);
      state.StatusLine(messages::kAnywhereQuestion);
      const std::string text = state.editor.FreshEntry(30);
      if (text.empty()) return Next::kMainScreen;
      return Scan(state, SearchTest{SearchMode::kAnywhere, 0, text, Comparison::kEqual}, false);
    }
    case SearchMode::kAll:
      // Retrieve all ends with "No More Records" even when nothing was shown.
      return Scan(state, SearchTest{}, true);
  }
  return Next::kMainScreen;
}

void Closing(RunState& state, bool found_any) {
  state.StatusLine(found_any ? messages::kNoMoreRecords : messages::kRecordNotFound);
}

}  // namespace korvant
