// Test support for the commands: export and import run on MemoryFiles
// (tests/support/command_run.h), the three files' bytes for "nothing changed" checks, and a
// catalogue built through the storage code's own Add and Delete.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/export.h"
#include "commands/import.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/index.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"

namespace korvant::testing {

inline Ran Export(MemoryFiles& files, ExportOptions::Format format = ExportOptions::Format::kCsv,
                  ExportOptions::Order order = ExportOptions::Order::kKey) {
  ExportOptions options;
  options.format = format;
  options.order = order;
  return RunOn(files, [&](CommandEnv& env) { return RunExport(env, options); });
}

// Import of `csv` given as the file "in.csv" (read from `files` too), with
// `options` (its file set to in.csv).
inline Ran Import(MemoryFiles& files, const std::string& csv, ImportOptions options) {
  files.SetBytes("in.csv", csv);
  options.file = "in.csv";
  return RunOn(files, [&](CommandEnv& env) {
    ImportInput input = OpenImportInput(env, options.file);
    return RunImport(env, options, input);
  });
}
inline Ran Import(MemoryFiles& files, const std::string& csv, bool dry_run = false) {
  ImportOptions options;
  options.dry_run = dry_run;
  return Import(files, csv, options);
}

// The catalogue's three files as they stand ("<missing>" for one not there).
inline std::map<std::string, std::string> CatalogueFiles(const MemoryFiles& files) {
  std::map<std::string, std::string> out;
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
    out[name] = files.Has(name) ? files.Bytes(name) : "<missing>";
  return out;
}

// Adds each record (206 bytes, as RecordBytes builds them) through
// Catalogue::Add under the key its Program gives, then deletes the records
// numbered in `deleted`.
inline void BuildCatalogue(MemoryFiles& files, const std::vector<std::string>& records,
                           const std::vector<int>& deleted = {}) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  ASSERT_TRUE(Catalogue::Open(files, table, cat).status.ok());
  RecordBuffer buffer(table);
  for (const std::string& bytes : records) {
    ASSERT_EQ(206u, bytes.size());
    buffer.Bytes().assign(bytes.begin(), bytes.end());
    ASSERT_EQ(IndexStatus::kOk, cat->Add(KeyValue(bytes.substr(0, 25)), buffer).status);
  }
  for (int n : deleted) ASSERT_EQ(IndexStatus::kOk, cat->Delete(KeyValue(records[n - 1].substr(0, 25)), n).status);
}

}  // namespace korvant::testing
