// The records the README's pictures are made of, as a user types them into
// the seventeen fields in form order, Enter after each.
#pragma once

#include <string>
#include <vector>

namespace korvant::tools {

using Record = std::vector<std::string>;

inline const std::vector<Record> kRecords = {
    {"WRITER 2.1", "Word processor", "12", "Shelf 2, box A", "03/15/88", "495", "SPELL, THESAURUS, MAILMERGE", "X", "",
     "X", "", "", "X", "", "", "", "Still the fastest way to write a letter on this machine."},
    {"LEDGER PLUS", "Accounting", "7", "Desk drawer", "11/02/89", "149.95", "", "X", "", "X", "X", "", "", "X", "", "",
     "Copy-protected master disk; keep the backup."},
    {"DISK SORTER", "Utility", "31", "Shelf 1", "06/20/90", "", "SORTDIR, DIRSIZE", "", "X", "", "", "X", "", "", "",
     "", "From the user group library."},
};

}  // namespace korvant::tools
