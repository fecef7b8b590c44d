// The report program: selects records from the data file, optionally has
// them sorted by the external sort program, and prints them. It owns all of
// its state from its start until it is left; it shares nothing with the
// data-entry program. Leaving is a return to the top-level loop: kEnd ends
// the whole program, kDataEntry restarts the data-entry program (as back
// from report).
//
// Shape, the same as the data-entry program's: one object owns the whole run
// state (private), each screen is a member function that returns the Step
// where the program goes next, and Run's loop dispatches, so every "go to"
// is a return and the call depth never grows with use. One class rather
// than free functions over a public state struct: the state lives exactly
// as long as the program, and this header is the one map of its screens.
//
// The member functions live in four files, one per concern:
//   report_program.cpp     start-up, report screen and menu, timed pause,
//                          restart report, the two ways out, printer faults
//   report_selection.cpp   the search-type question, anywhere, the field
//                          walk and the unsorted scan
//   report_sort.cpp        the sorted-order and sort-field questions, the
//                          command file and the run of the sort program
//   report_print_run.cpp   the sorted print run and the another-copy question
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/platform.h"
#include "report/report_layout.h"
#include "report/selection.h"
#include "report/sort_errors.h"
#include "screen/field_editor.h"
#include "screen/form.h"
#include "storage/data_file.h"

namespace korvant {

enum class ReportExit { kEnd, kDataEntry };

class ReportProgram {
 public:
  explicit ReportProgram(Platform& platform);
  // With another field table than the built-in one (the tests use one that
  // holds a display-only field).
  ReportProgram(Platform& platform, FieldTable table);

  ~ReportProgram();
  ReportProgram(const ReportProgram&) = delete;
  ReportProgram& operator=(const ReportProgram&) = delete;

  ReportExit Run();

 private:
  enum class Step {
    kReportScreen,   // draw the whole screen, then the menu
    kReportMenu,     // count and prompt again, no redraw
    kRestartReport,  // close, reopen, report screen
    kSearchType,     // the selection dialogue
    kSortedOrder,    // after a selection: sorted or not
    kUnsortedScan,
    kSortedRun,  // the sorted list is open and not empty
    kDataEntry,  // leave: back to data entry
    kEnd,        // leave: end the program
  };

  // report_program.cpp
  void StartUp();
  bool OpenFiles();  // data file (locked) and the live count; false: in use
  void CloseAllFiles();
  Step DataFileInUse();
  void ReportScreen();
  Step ReportMenu();
  Step RestartReport();
  ReportExit LeaveToDataEntry();
  ReportExit End();
  void TimedPause();  // four seconds, or until a key
  void Status(std::string_view text);
  // Takes the printer's fault, if any: shows it with a timed pause and ends
  // the job so that the next report starts afresh. True when there was one.
  bool PrinterFault();
  // What a printing step came to: the report goes on; a fault, shown (the
  // job ended); or the job given up at the user's word while the printer
  // was waited for, which is an abort, no fault.
  enum class Printing { kGoesOn, kFault, kGivenUp };
  Printing CheckPrinter();
  // How a print job is ended: at the end of a report, at the user's word
  // (Printer::Abort: what the printer has not taken is dropped), or as the
  // report program is left.
  enum class JobEnd { kReportEnd, kAbort, kLeaving };
  // Ends the print job and reports a fault that shows up only then; the file
  // the job became (a printer file, a PDF) is named on row 24, unless the
  // program is being left.
  Printing EndPrintJob(JobEnd how = JobEnd::kReportEnd);
  // Row 24 names the file the last report went to, until the next key.
  void DrawDeliveredLine(bool shown);
  void ResetPage() { layout_.StartReport(); }
  // The printer set-up: condensed print and the left margin.
  void SendSetUp();
  // One record of a report, the set-up first when it has not reached the
  // printer yet.
  void PrintRecord();
  // What the status line shows while the printer is waited for; a key may
  // give up the job (the printer's wait watcher).
  bool WatchPrinter(bool waiting);
  // The key the printer's watcher kept for the sorted run (a redo), if any,
  // else the next key.
  std::string NextRunKey();
  // Runs a step of the sorted report; whatever leaves it by an exception
  // first closes the files and deletes the sorted list.
  Step RemovingSortedListOnExit(Step (ReportProgram::*screen)());

  // report_selection.cpp
  Step SearchTypeQuestion();
  Step Anywhere();
  Step FieldWalk();
  Step ComparisonQuestion();
  Step UnsortedScan();

  // report_sort.cpp
  Step SortedOrder();
  void ShowFieldNumbers();
  int SortFieldQuestion();
  Step RunSortProgram(int field);
  // No sorted report this time: every file closed, back to the report menu.
  Step NoSortedList();
  Step ToUnsortedScan();

  // report_print_run.cpp
  Step SortedPrintRun();
  int DirectionQuestion();  // +1 forward, -1 reverse
  bool AnotherCopyQuestion();
  Step ShowSortError(SortError error);
  // A: the run ends, the printer dropping what it has not taken.
  Step AbortRun();
  // A printing step that did not go on: a fault is error 2, a give-up an abort.
  Step StopRun(Printing printing);
  Step FinishRun();

  Platform& platform_;
  Console& console_;
  Printer& printer_;
  FieldTable table_;
  RecordBuffer buffer_;
  PreparedStrings strings_;
  FieldEditor editor_;
  std::string date_text_;
  ReportLayout layout_;
  Selection selection_;
  std::unique_ptr<DataFile> data_;
  // The data file's lock, kept while the sort program runs with every file
  // closed for it, so that no second copy can take the catalogue meanwhile.
  std::unique_ptr<DataFile> held_lock_;
  std::unique_ptr<File> sorted_list_;
  int live_count_ = 0;
  std::string in_use_message_;
  std::string delivered_line_;  // "" when row 24 shows nothing
  Cell row_24_was_;             // the colours row 24 had before the line
  // The set-up is owed to the printer: the job it was sent in failed at once
  // (a printer that could not be opened).
  bool setup_owed_ = true;
  // What a report in progress shows on the status line, for after a wait
  // for the printer; a sorted run gives a stuck printer up on A only.
  std::string printing_status_;
  bool sorted_run_ = false;
  bool printer_waiting_ = false;
  std::string kept_run_key_;
};

}  // namespace korvant
