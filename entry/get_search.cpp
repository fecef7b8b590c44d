// Finding records. Get looks a typed key up in the index and goes on to the
// match display; Search reads the data file in record-number order and
// shows each record that passes the chosen test (a text in one field or a
// number comparison, a text anywhere, or every record), one per key.
#include <optional>

#include "entry/data_entry.h"
#include "entry/messages.h"
#include "entry/record_match.h"
#include "screen/form.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

std::optional<SearchMode> SearchModeOf(const std::string& answer) {
  if (answer.size() != 1) return std::nullopt;
  switch (answer[0]) {
    case 'F':
    case 'f':
      return SearchMode::kField;
    case 'A':
    case 'a':
      return SearchMode::kAnywhere;
    case 'R':
    case 'r':
      return SearchMode::kAll;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The comparison choice for a numeric field; nothing when the answer is
// empty (the search is abandoned).
std::optional<Comparison> DataEntry::AskComparison() {
  for (;;) {
    StatusLine(messages::kComparisonQuestion);
    const std::string answer = editor_.FreshEntry(1);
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
std::optional<SearchTest> DataEntry::AskFieldSearch() {
  StatusLine(messages::kSelectFieldHelp);
  editor_.FreshEntry(1);  // whatever is typed is ignored
  StatusLine(messages::kFieldWalkHelp);
  for (int field = 1; field <= table_.Count(); ++field) {
    if (!table_.IsStored(field)) continue;
    for (;;) {
      console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
      const std::string text = editor_.FreshEntry(table_.Row(field).length);
      if (text.empty()) break;
      const bool numeric = table_.Row(field).type != FieldType::kText;
      if (numeric && !NumericCheck(console_, text)) {
        StatusLine(messages::kFieldWord + NumberText(field) + messages::kRequiresNumeric);
        continue;
      }
      SearchTest test{SearchMode::kField, field, text, Comparison::kEqual};
      if (table_.Row(field).type == FieldType::kNumeric) {
        std::optional<Comparison> comparison = AskComparison();
        if (!comparison) return std::nullopt;
        test.comparison = *comparison;
      }
      return test;
    }
  }
  return std::nullopt;
}

// The scan, one match at a time, each waiting for a key; "S" stops it.
DataEntry::Step DataEntry::Scan(const SearchTest& test, bool found_any) {
  DataFile& data = catalogue_->Data();
  SearchScan scan(data, table_, buffer_, test, 0, data.RecordPlaces());
  int matches = 0;
  while (scan.Next(buffer_) != 0) {
    ++matches;
    found_any = true;
    ShowRecord();
    SetForeground(7);
    ClearStatusLine();
    console_.WriteLine(messages::kScanPrompt);
    console_.Write(messages::kMatchNumberWords + NumberText(matches) + messages::kMatchNumberEnd);
    const std::string key = WaitKey(console_);
    if (IsAnswer(key, 'S')) return Step::kMainScreen;
  }
  Closing(found_any);
  return Step::kMainScreen;
}

DataEntry::Step DataEntry::GetRecord() {
  console_.Locate(table_.ScreenRow(1), table_.ScreenCol(1));
  const std::string text = editor_.FreshEntry(kKeyLength);
  if (text.empty()) return Step::kMainScreen;
  // A back-up signal is not special here: it is a key no record has.
  const std::string key = KeyValue(text);
  return ShowGetMatches(key, catalogue_->Find(key));
}

DataEntry::Step DataEntry::SearchRecords() {
  std::optional<SearchMode> mode;
  while (!mode) {
    StatusLine(messages::kSearchQuestion);
    mode = SearchModeOf(editor_.FreshEntry(1));
  }
  switch (*mode) {
    case SearchMode::kField: {
      std::optional<SearchTest> test = AskFieldSearch();
      if (!test) return Step::kMainScreen;
      return Scan(*test, false);
    }
    case SearchMode::kAnywhere: {
      SetForeground(7);
      StatusLine(messages::kAnywhereQuestion);
      const std::string text = editor_.FreshEntry(30);
      if (text.empty()) return Step::kMainScreen;
      return Scan(SearchTest{SearchMode::kAnywhere, 0, text, Comparison::kEqual}, false);
    }
    case SearchMode::kAll:
      // Retrieve all ends with "No More Records" even when nothing was shown.
      return Scan(SearchTest{}, true);
  }
  return Step::kMainScreen;
}

void DataEntry::Closing(bool found_any) {
  StatusLine(found_any ? messages::kNoMoreRecords : messages::kRecordNotFound);
}

}  // namespace korvant
