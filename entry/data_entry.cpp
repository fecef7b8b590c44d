#include "entry/data_entry.h"

#include "entry/messages.h"
#include "screen/prompt.h"

namespace korvant {

DataEntry::DataEntry(Platform& platform, bool back_from_report)
    : platform_(platform),
      console_(platform.console),
      editor_(platform.console),
      strings_(PreparedStrings::DataEntry()),
      table_(FieldTable::BuiltIn()),
      buffer_(table_),
      values_(table_.Count()),
      back_from_report_(back_from_report) {
  // Ctrl-T in any entry of this program shows the statistics.
  editor_.SetCtrlT([this] { StatisticsDisplay(); });
}

EntryOutcome DataEntry::Run() {
  if (std::optional<EntryOutcome> ended = StartUp()) return *ended;
  Step next = Step::kMainScreen;
  for (;;) {
    switch (next) {
      case Step::kMainScreen: next = MainScreen(); break;
      case Step::kAdd: next = AddRecord(); break;
      case Step::kGet: next = GetRecord(); break;
      case Step::kSearch: next = SearchRecords(); break;
      case Step::kPrint: return EntryOutcome{EntryExit::kPrint, {}};
      case Step::kEnd: return EntryOutcome{EntryExit::kEnd, {}};
    }
  }
}

void DataEntry::ClearStatusLine() { korvant::ClearStatusLine(console_, strings_); }

void DataEntry::StatusLine(std::string_view text) { WriteStatus(console_, strings_, text); }

void DataEntry::SetForeground(int fg) { console_.SetColours(fg, console_.screen().Background()); }

void DataEntry::HintAndWait() {
  console_.Locate(25, 1);
  console_.Write(messages::kProblemKeyHint);
  WaitKey(console_);
}

void DataEntry::ShowProblem(std::string_view message) {
  StatusLine(message);
  HintAndWait();
}

void DataEntry::ShowStoreProblem(IndexStatus status, std::string_view message) {
  if (status == IndexStatus::kNotFound) {
    console_.WriteLine(messages::kIndexNotFound);
    HintAndWait();
    return;
  }
  ShowProblem(message.empty() ? IndexStatusMessage(status) : std::string(message));
}

}  // namespace korvant
