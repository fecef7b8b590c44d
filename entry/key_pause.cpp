// The key pause and the two services built on it: the statistics display
// (Ctrl-T in any entry) and the key-field notice (a blank Program in Add).
// The key pause leaves the text cursor visible and the colours 15 on 0.
#include "entry/data_entry.h"
#include "screen/number_format.h"
#include "storage/data_file.h"

namespace korvant {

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

}  // namespace korvant
