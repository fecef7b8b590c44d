#include "app/run.h"

#include "entry/data_entry.h"
#include "report/report_program.h"

namespace korvant {

RunOutcome RunCatalogue(Platform& platform) {
  bool back_from_report = false;
  for (;;) {
    EntryOutcome entry = DataEntry(platform, back_from_report).Run();
    if (entry.exit == EntryExit::kEnd) {
      return RunOutcome{entry.message.empty() ? 0 : 1, entry.message};
    }
    if (ReportProgram(platform).Run() == ReportExit::kEnd) return RunOutcome{};
    back_from_report = true;
  }
}

}  // namespace korvant
