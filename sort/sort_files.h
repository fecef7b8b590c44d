// The input files of QSORT.EXE, read whole through the platform's file layer
// (the same one the catalogue uses); every failure comes back as a one-line
// message holding the file name and the system's words. The list is written
// with the platform's ReplaceWholeFile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files.h"

namespace korvant {

struct FileBytes {
  std::string bytes;
  std::string error;  // empty when the file was read
  bool ok() const { return error.empty(); }
};

// Reads the regular file `name`. `check_size` sees its length before any
// byte is read and may refuse it with a message (so a huge file is never
// loaded). Anything but a regular file (a folder, a pipe) is refused
// without waiting on it; a file that changes length while read is refused.
FileBytes ReadSortInput(Files& files, const std::string& name,
                        const std::function<std::string(uint64_t size)>& check_size);

}  // namespace korvant
