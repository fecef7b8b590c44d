// korvant check: reads the data, index and map files without changing
// anything (no repair, not even in memory) and prints one line for every
// disagreement among them, "FILE: node N: what" or "FILE: record N: what".
// Exit status 0 when they agree, 1 when they do not, 2 when they cannot be
// read. Shared lock on the data file.
#pragma once

#include <string>

#include "commands/command.h"
#include "storage/examine.h"

namespace korvant {

int RunCheck(CommandEnv& env);

// The line check prints for a finding of the examination of the files as
// loaded (the tree as read, nothing mended), without its end of line.
std::string CheckSentence(const Finding& finding);

}  // namespace korvant
