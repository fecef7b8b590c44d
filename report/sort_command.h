// The exchange with the external sort program: the command file that
// describes the data file and the sort field, the command line that runs
// it, and the sorted list of record numbers it leaves. The formats of
// QUIKSORT.CMD and SRTDLIST.QP3: doc/files.md, "The sort exchange".
#pragma once

#include <string>

#include "platform/files.h"
#include "core/field_table.h"
#include "core/sort_exchange.h"

namespace korvant {

// The bytes of the command file for sorting on `field` (a stored field of
// `table`).
std::string SortCommandText(const FieldTable& table, int field, const std::string& data_file_name);

// Entry `position` (from 1) of an open sorted list: the record number it
// names. Throws FileError when the entry cannot be read whole.
int ReadSortedListEntry(File& list, int position);

}  // namespace korvant
