// The numbers shown after "SORT DETECTED ERROR #". Each one ends the sorted
// print run: Enter, then every file is closed, the sorted list deleted and
// the report program restarted at its screen.
//
//   | # | Meaning                                                          |
//   |---|------------------------------------------------------------------|
//   | 1 | the sorted list names a record that is not in the data file      |
//   |   | (a number below 1 or beyond its last record)                     |
//   | 2 | the printer failed during a sorted run (its own message is shown |
//   |   | first, for the timed pause)                                      |
//   | 3 | the sorted list is not a whole number of 2-byte entries          |
//
// A sort program that leaves no list, or an empty one, is not an error: the
// report menu comes back, after the sort program's own line (or how it
// ended, when it failed) on the status line for the timed pause.
#pragma once

namespace korvant {

enum class SortError : int {
  kRecordNotInDataFile = 1,
  kPrinterFailed = 2,
  kListNotWhole = 3,
};

}  // namespace korvant
