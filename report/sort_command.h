// The exchange with the external sort program: the command file that
// describes the data file and the sort field, the command line that runs
// it, and the sorted list of record numbers it leaves. Formats: doc/files.md.
//
// QUIKSORT.CMD, five lines each ended by CR LF:
//   the data file name; the record length; the sort field's type ("A" or
//   "N"); the sort field's length; its zero-based offset in the record.
//   Numbers are written with a blank (or a minus sign) before and a blank
//   after the digits: " 206 ".
// SRTDLIST.QP3: 2-byte entries, each a record number as a 16-bit signed
//   integer, low byte first, in ascending order of the sort field.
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
