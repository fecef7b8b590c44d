// The data-entry program's Run loop and the services every one of its
// screens uses: the status line, the problem notices, the key pause (with
// the statistics display and the key-field notice built on it) and a
// field's text at its place on the form.
#include "entry/data_entry.h"

#include <array>
#include <cassert>

#include "core/number.h"
#include "entry/messages.h"
#include "screen/form.h"
#include "screen/number_format.h"
#include "storage/catalogue_files.h"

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
      case Step::kMainScreen:
        next = MainScreen();
        break;
      case Step::kAdd:
        next = AddRecord();
        break;
      case Step::kGet:
        next = GetRecord();
        break;
      case Step::kSearch:
        next = SearchRecords();
        break;
      case Step::kPrint:
        return EntryOutcome{EntryExit::kPrint, {}};
      case Step::kEnd:
        return EntryOutcome{EntryExit::kEnd, {}};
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

void DataEntry::ShowStoreProblem(IndexStatus status) {
  if (status == IndexStatus::kNotFound) {
    console_.WriteLine(messages::kIndexNotFound);
    HintAndWait();
    return;
  }
  ShowProblem(messages::StoreProblem(status, catalogue_->DeletedCount()));
}

// The key pause leaves the text cursor visible and the colours 15 on 0.
// The five statistics values over rows 11 to 13 of the form, no labels.
void DataEntry::WriteStatistics() {
  // In the colours current at the moment: they are the entry's.
  console_.Locate(11, 42);
  console_.Write(std::string(kShortName) + ":");
  console_.Locate(12, 17);
  WriteNumber(console_, NumberFormat::kCount, catalogue_->LiveCount());
  console_.Locate(12, 40);
  WriteNumber(console_, NumberFormat::kCount, catalogue_->DeletedCount());
  console_.Locate(13, 17);
  WriteNumber(console_, NumberFormat::kTwoDigits, table_.Count());
  console_.Locate(13, 34);
  WriteNumber(console_, NumberFormat::kLength, table_.RecordLength());
}

void DataEntry::KeyPause(bool statistics) {
  const int row = console_.CursorRow(), col = console_.CursorCol();
  if (statistics) WriteStatistics();
  if (!back_from_report_) WaitKey(console_);
  console_.Locate(row, col, true);
  console_.SetColours(15, 0);
}

namespace {

constexpr int kYellow = 14, kWhite = 15, kGreen = 10;

// Field 1..17 (index 0 unused).
constexpr std::array<int, kFieldCount + 1> kFieldColours = {
    0,
    kYellow,                                      // 1 Program
    kWhite,                                       // 2 Type
    kYellow,                                      // 3 Disk #
    kWhite,                                       // 4 Location
    kYellow,                                      // 5 Date Purchased
    kGreen,                                       // 6 Amount
    kYellow,                                      // 7 Other Programs on Disk
    kYellow, kYellow, kYellow, kYellow,           // 8-11 the marks
    kYellow, kYellow, kYellow, kYellow, kYellow,  // 12-16 the opinions
    kWhite,                                       // 17 Remarks
};

}  // namespace

int FieldColour(int field) {
  assert(field >= 1 && field <= kFieldCount);
  return kFieldColours[field];
}

void DataEntry::ShowField(int field, const std::string& text) {
  console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
  console_.SetColours(FieldColour(field), 0);
  if (table_.Row(field).type == FieldType::kNumeric && (text.empty() || text[0] != kOverflowChar)) {
    WriteNumber(console_, NumberFormat::kAmount, ReadNumber(text));
  } else {
    console_.Write(text);
  }
}

}  // namespace korvant
