// korvant export: every live record on standard output, as CSV (RFC 4180)
// or JSON, in key order or record-number order. Read-only: the catalogue is
// opened as a reader (shared lock, repairs at open in memory only).
#pragma once

#include "commands/command.h"

namespace korvant {

struct ExportOptions {
  enum class Format { kCsv, kJson } format = Format::kCsv;
  enum class Order { kKey, kRecord } order = Order::kKey;
};

int RunExport(CommandEnv& env, const ExportOptions& options);

}  // namespace korvant
