#include "app/run.h"

#include "entry/data_entry.h"
#include "report/report_program.h"

namespace korvant {

namespace {

// A folder that is not set up ends as the old program did, with the status
// of a file that could not be read; the line after it says how to set it up.
const char* const kSetUpHint = "korvant: this folder has no USR.SCR; korvant init sets it up for a catalogue";

}  // namespace

RunOutcome RunCatalogue(Platform& platform) {
  bool back_from_report = false;
  for (;;) {
    EntryOutcome entry = DataEntry(platform, back_from_report).Run();
    if (entry.exit == EntryExit::kEnd) {
      if (entry.start_up_text_missing) return RunOutcome{1, kSetUpHint};
      if (!entry.failure.ok()) return RunOutcome{1, "korvant: " + entry.failure.ForStderr()};
      return RunOutcome{};
    }
    if (ReportProgram(platform).Run() == ReportExit::kEnd) return RunOutcome{};
    back_from_report = true;
  }
}

}  // namespace korvant
