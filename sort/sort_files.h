// The only file access of QSORT.EXE: whole files of the current folder,
// read at once and written at once. POSIX underneath; every failure comes
// back as a one-line message holding the file name and the system's words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvant {

struct FileBytes {
  std::string bytes;
  std::string error;  // empty when the file was read
  bool ok() const { return error.empty(); }
};

// Reads the regular file `name`. `check_size` sees its length before any
// byte is read and may refuse it with a message (so a huge file is never
// loaded). Anything but a regular file (a folder, a pipe) is refused
// without waiting on it.
FileBytes ReadWholeFile(
    const std::string& name,
    const std::function<std::string(uint64_t size)>& check_size);

// Makes `name` hold exactly `bytes`, or leaves no file of that name: writes
// name + ".tmp", syncs it, renames it over `name` and syncs the folder.
// Returns an error message, empty on success.
std::string WriteFileWhole(const std::string& name, std::string_view bytes);

// Removes `name`; a file that is not there is no error.
std::string RemoveFile(const std::string& name);

}  // namespace korvant
