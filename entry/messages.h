// The data-entry program's fixed prompts and messages, byte for byte as the
// user sees them. Most go on the status line (row 23) after it is cleared.
#pragma once

#include <string>

#include "storage/catalogue.h"

namespace korvant::messages {

// Start-up and main menu.
inline const std::string kStartUpText = "USR.SCR";
inline const std::string kTypeStartUpText = "TYPE USR.SCR";
inline const std::string kMissingStartUpText = "THE FILE USR.SCR IS MISSING, PRESS ENTER ";
inline const std::string kMenuPrompt = "<A>dd Record, <G>et Record, <S>earch, <P>rint or <E>nd Program: ";
inline const std::string kPrinterPrompt = "If printer is on line, adjust paper & press any key to continue.......... ";
inline const std::string kRecordsSuffix = " Records";

// Form entry.
inline const std::string kFormEntryHelp = "Press backspace key to back up (or in Program field to abort):";

// Get and search.
inline const std::string kSearchQuestion = "Search for data in a <F>ield, <A>nywhere, or <R>etrieve all records? ";
inline const std::string kSelectFieldHelp = "Press Enter to select the field to search in.";
inline const std::string kFieldWalkHelp = "When you're at the field you want to search, type the search string.";
inline const std::string kFieldWord = "Field";
inline const std::string kRequiresNumeric = "requires numeric input.";
inline const std::string kComparisonQuestion = "Show if <G>reater than, <L>ess than or <E>qual to what you typed? -";
inline const std::string kAnywhereQuestion = "Search for what ? ";
inline const std::string kScanPrompt = "<S> to stop search or any other key for more...";
inline const std::string kMatchNumberWords = "This record is match number";
inline const std::string kMatchNumberEnd = "...";
inline const std::string kRecordNotFound = " --- Record Not Found ---";
inline const std::string kNoMoreRecords = " --- No More Records Found ---";

// Match display and delete.
inline const std::string kMatchPrompt = "<C>hange, <D>elete, <S>top or Enter to continue: ";
inline const std::string kDeleteQuestion = "Are You Sure you want to DELETE (Y/N)? ";
inline const std::string kNotDeleted = "--> Not Deleted <--";
inline const std::string kDeleted = "--> Deleted <--";
inline const std::string kIndexNotFound = "NOT FOUND";

// The catalogue refused a save or a lookup. A full one says why, in the
// words every program shows (storage/catalogue.h, CatalogueFullWords).
inline const std::string kIndexDamaged = "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild";

// The words for a status of the catalogue other than kOk; a full
// catalogue's name the record numbers deleted records hold.
inline std::string StoreProblem(IndexStatus status, int deleted_numbers) {
  switch (status) {
    case IndexStatus::kOk:
      return "";
    case IndexStatus::kNotFound:
      return kIndexNotFound;
    case IndexStatus::kDamaged:
      return kIndexDamaged;
    case IndexStatus::kFull:
      return CatalogueFullWords(deleted_numbers);
  }
  return "";
}

// Notice box and problem notices.
inline const std::string kStrikeAnyKey = "     Strike any key to continue....    ";
// Under a storage problem or a start-up warning, so the user knows the
// program waits for them.
inline const std::string kProblemKeyHint = "Strike any key to continue....";
// The index names a record the data file does not hold (a data file shorter
// than the index, or one zeroed behind the program's back).
inline const std::string kRecordMissingStart = "Record";
inline const std::string kRecordMissingEnd = "is missing from KORVANT.DAT; only its index entry is left";

}  // namespace korvant::messages
