// The input files of QSORT.EXE, read whole through the platform's file layer
// (the same one the catalogue uses, platform/input.h); every failure comes
// back as the file layer's Status. The list is written with the platform's
// ReplaceWholeFile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace korvant {

// Reads the regular file `name` into `bytes`. `check_size` sees its length
// before any byte is read and may refuse it (kTooLarge), so a huge file is
// never loaded. Anything but a regular file (a folder, a pipe) is refused
// without waiting on it; a file that changes length while read is refused.
Status ReadSortInput(Files& files, const std::string& name, const std::function<Status(uint64_t size)>& check_size,
                     std::string& bytes);

}  // namespace korvant
