// korvant check: reads the data, index and map files without changing
// anything (no repair, not even in memory) and prints one line for every
// disagreement among them, "FILE: node N: what" or "FILE: record N: what".
// Exit status 0 when they agree, 1 when they do not, 2 when they cannot be
// read. Shared lock on the data file.
#pragma once

#include <string>
#include <vector>

#include "commands/command.h"
#include "core/field_table.h"
#include "storage/data_file.h"
#include "storage/index_tree.h"

namespace korvant {

int RunCheck(CommandEnv& env);

// The disagreements among the files as loaded (the tree as read, nothing
// mended), in the order: lengths, control record, tree walk, nodes in use,
// data against index, counts. `map_length`: the map file's length.
std::vector<std::string> FindDisagreements(const IndexTree& tree, DataFile& data, const FieldTable& table,
                                           int64_t map_length);

}  // namespace korvant
