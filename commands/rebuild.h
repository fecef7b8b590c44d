// korvant rebuild [--compact]: a new index and map file made from the data
// file alone, each live record indexed at its own number by the index
// insertion's walk; with --compact the data file is first rewritten with
// its live records only, numbered again from 1. The replaced files are kept
// as NAME.BAK; the new ones are written whole under temporary names and put
// in place through the intent file (storage/rebuild_step.h), so a kill at
// any moment leaves the old catalogue or the new one. Exclusive lock.
#pragma once

#include <string>
#include <vector>

#include "commands/command.h"
#include "storage/control_record.h"

namespace korvant {

struct RebuildOptions {
  bool compact = false;
};

int RunRebuild(CommandEnv& env, const RebuildOptions& options);

// The index and control record for data records 1..keys.size(): an empty
// key marks a deleted record (it gets a removed node), any other is the
// record's 25-byte key value. The control record carries `reserved`.
struct BuiltIndex {
  std::string index_bytes;
  std::string map_bytes;
  ControlRecord control;
};
BuiltIndex BuildIndex(const std::vector<std::string>& keys, const ReservedBytes& reserved);

}  // namespace korvant
