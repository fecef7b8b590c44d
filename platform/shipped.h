// Where the files that ship with the program are, found from the running
// program's own path so that a relocated prefix works. Installed, P/bin/korvant
// has its sort program in P/libexec/korvant/ and its start-up text in
// P/share/korvant/ (the relative paths come from the install layout). A build
// folder inside the checkout (build/korvant) has its sort program beside it
// and the start-up text in the checkout's data/.
#pragma once

#include <string>
#include <vector>

namespace korvant {

// The folders to look in for a program that ships with korvant, in order:
// the install folder, then the program's own folder. None when `program`
// is "" or has no folder.
std::vector<std::string> ShippedProgramFolders(const std::string& program);

// The places of a shipped data file `name`, in order: installed, then the
// checkout's data/.
std::vector<std::string> ShippedDataFiles(const std::string& program, const std::string& name);

}  // namespace korvant
