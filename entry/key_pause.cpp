#include "entry/key_pause.h"

#include "storage/data_file.h"

namespace korvant {

namespace {

void WriteStatistics(RunState& state) {
  Console& console = state.console;
  // In the colours current at the moment: they are the entry's.
  console.Locate(11, 42);
  console.Write(std::string(kShortName) + ":");
  console.Locate(12, 17);
  console.WriteNumber(NumberFormat::kCount, state.catalogue->LiveCount());
  console.Locate(12, 40);
  console.WriteNumber(NumberFormat::kCount, state.catalogue->DeletedCount());
  console.Locate(13, 17);
  console.WriteNumber(NumberFormat::kTwoDigits, state.table.Count());
  console.Locate(13, 34);
  console.WriteNumber(NumberFormat::kLength, state.table.RecordLength());
}

}  // namespace

void KeyPause(RunState& state, bool statistics) {
  Console& console = state.console;
  const int row = console.CursorRow(), col = console.CursorCol();
  if (statistics) WriteStatistics(state);
  if (!state.back_from_report) WaitKey(console);
  console.Locate(row, col, true);
  console.SetColours(15, 0);
}

void StatisticsDisplay(RunState& state) { KeyPause(state, true); }

void KeyFieldNotice(RunState& state) { KeyPause(state, false); }

}  // namespace korvant
