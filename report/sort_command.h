// The exchange with the external sort program: the command file that
// describes the data file and the sort field, the command line that runs
// it, and the sorted list of record numbers it leaves. The formats of
// QUIKSORT.CMD and SRTDLIST.QP3: doc/files.md, "The sort exchange".
#pragma once

#include <string>
#include <vector>

#include "core/field_table.h"
#include "core/sort_exchange.h"
#include "platform/files.h"

namespace korvant {

// The bytes of the command file for sorting on `field` (a stored field of
// `table`).
std::string SortCommandText(const FieldTable& table, int field, const std::string& data_file_name);

// The record numbers of an open sorted list, its whole entries in order,
// read at once. Throws FileError when they cannot be read whole.
std::vector<int> ReadSortedList(File& list);

}  // namespace korvant
