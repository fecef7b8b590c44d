// The names and limits both sides of the external sort agree on: the report
// program writes the command file and runs the sort program, which leaves
// the sorted list. Formats: doc/files.md ("The sort exchange").
#pragma once

namespace korvant {

inline constexpr const char* kSortCommandLine = "QSORT";  // what the shell looks for and runs
inline constexpr const char* kSortCommandFileName = "QUIKSORT.CMD";
inline constexpr const char* kSortedListName = "SRTDLIST.QP3";
inline constexpr int kSortedListEntryLength = 2;
// Record numbers in the list are 16-bit signed.
inline constexpr int kMaxListedRecords = 32767;

}  // namespace korvant
