// The whole run of QSORT.EXE in the current folder: QUIKSORT.CMD and the
// data file it names in, SRTDLIST.QP3 out.
#pragma once

#include <ostream>

#include "platform/files.h"

namespace korvant {

// Returns the exit status: 0 with the list written (empty when there is no
// live record; a part record at the end of the data file is ignored and
// said in one line "QSORT: ..." on `errors`), otherwise 1 with one line
// "QSORT: ..." on `errors` and no SRTDLIST.QP3 at all, not even one left
// from an earlier run.
int RunSort(Files& files, std::ostream& errors);

}  // namespace korvant
