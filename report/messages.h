// The report program's fixed prompts and messages, byte for byte as the user
// sees them. Most go on the status line (row 23) after it is cleared; the
// printout's own texts are with its layout (report_columns.h,
// report_layout.cpp).
#pragma once

#include <string>

namespace korvant::report_messages {

// The report screen and menu.
inline const std::string kRecordsSuffix = " Records";
inline const std::string kReportMenuPrompt = "<S>earch, Sort, <D>ata Entry Screen or <E>nd: ";
inline const std::string kNoRecords = "No Records In Data File";
// On row 24 once a printer target has delivered a report to a file.
inline const std::string kReportWrittenTo = "Report written to ";

// Selection.
inline const std::string kSearchTypeQuestion = "Search in a <A>nywhere or <R>etrieve all records? ";
inline const std::string kSearchStringPrompt = "Type search string: ";
inline const std::string kFieldWalkStart = "Press RETURN to get to the Field you want to Search on ...";
inline const std::string kFieldWalkHelp = "When you are at the Field you want, TYPE in what you want to Search for ";
inline const std::string kNumberFieldNotice = "The Field you are Searching is a Number Field...";
inline const std::string kSelectNotice = "You may Select Records in your Report that are ... ";
inline const std::string kComparisonQuestion =
    "<E>qual, <L>ess or <G>reater than the number you entered (Pick E,L or G) - ";
// While the unsorted scan prints.
inline const std::string kStopPrompt = " <S>top: ";

// The sort.
inline const std::string kSortedOrderQuestion = "Do you want your Report in sorted order (Y/N)? ";
inline const std::string kDisplayOnlyRefused = "> Cannot Sort on Display Only Fields <";
inline const std::string kSortFieldQuestion = "What Field do you want to Sort on ?  ";
inline const std::string kLoadingSort = " Loading Sort Routine...";
// "QSORT ended with exit status 3", when the sort program said nothing.
inline const std::string kEndedWithExitStatus = " ended with exit status ";

// The sorted print run.
inline const std::string kSortedRunStatus = "Scanning for matches & printing... <P>ause, <A>bort, <R>edo  ";
inline const std::string kPrintingPaused = " PRINTING PAUSED * Press any key to continue: ";
inline const std::string kRedoReport = " REDO REPORT * Press any key to continue: ";
inline const std::string kDirectionQuestion = "Print in <F>orward or <R>everse order? ";
inline const std::string kAnotherCopyQuestion = " Do you want to print another copy (Y/N)? ";
// "SORT DETECTED ERROR #", the number as NumberText writes it (" 2 "), then
// the end.
inline const std::string kSortErrorStart = "SORT DETECTED ERROR #";
inline const std::string kSortErrorEnd = ", <E>nter to continue: ";

// A printer that has stopped taking bytes.
inline const std::string kPrinterWait = "Waiting for the printer - any key gives up this report";
inline const std::string kPrinterWaitSorted = "Waiting for the printer - <A>bort gives up this report, <P>ause";

}  // namespace korvant::report_messages
