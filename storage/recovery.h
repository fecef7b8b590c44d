// The recovery at open: the three catalogue files examined
// (storage/examine.h) and mended where the findings show that an
// interrupted save or a lost file left them disagreeing. One function per
// numbered rule of doc/files.md, "Recovery at open"; the rules run in that
// order on one RecoveryContext.
#pragma once

#include <string>
#include <vector>

#include "core/field_table.h"
#include "storage/data_file.h"
#include "storage/index_tree.h"

namespace korvant {

struct RecoveryResult {
  // Rules 3 and 5 found the index damaged: nothing was written, and no
  // save may write either.
  bool damaged = false;
  // What was found and done, one line each (at most 75 columns): a sentence
  // per line, or one that does not fit broken over two at its colon.
  std::vector<std::string> notes;
  // How many of the notes (the first ones) say only that bytes after the
  // last whole node or record are ignored: nothing to mend there, the next
  // append writes over them.
  size_t ignored_ends = 0;
};

// Runs every rule on the freshly opened files (the tree loaded, its file
// writes not yet synced one by one).
RecoveryResult RecoverAtOpen(IndexTree& tree, DataFile& data, const FieldTable& table);

}  // namespace korvant
