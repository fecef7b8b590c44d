// The catalogue the command benchmarks share: 32767 live records, keys in
// a shuffled order, every field filled, made once through the catalogue's
// own Add; and the CSV that export writes of it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/export.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/index.h"

namespace korvant {

// 32767 live records, keys in a shuffled order, every field filled.
inline const MemoryFiles& FullCatalogue() {
  static MemoryFiles* files = [] {
    auto* f = new MemoryFiles;
    const FieldTable table = FieldTable::BuiltIn();
    std::unique_ptr<Catalogue> cat;
    Catalogue::Open(*f, table, cat);
    std::vector<int> order(kMaxNodes);
    for (int i = 0; i < kMaxNodes; ++i) order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(12));
    RecordBuffer record(table);
    for (int i : order) {
      char name[32];
      std::snprintf(name, sizeof name, "Program %05d", i);
      record.SetFieldView(1, name);
      record.SetFieldView(2, "Utility");
      record.SetFieldView(3, "A-12");
      record.SetFieldView(4, "Shelf \xC9\xCD\xBB, box 3");
      record.SetFieldView(5, "01/02/89");
      record.SetFieldView(6, " 49.95");
      record.SetFieldView(7, "Other, \"quoted\" programs");
      for (int m = 8; m <= 16; ++m) record.SetFieldView(m, m % 2 ? "X" : " ");
      record.SetFieldView(17, "Remarks that fill most of the field with plain words and a caf\x82");
      cat->Add(KeyValue(name), record);
    }
    return f;
  }();
  return *files;
}

// The CSV that export writes in `order`, its first `rows` rows.
inline std::string ExportedCsv(ExportOptions::Order order, int rows) {
  MemoryFiles files;
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"})
    files.SetBytes(name, FullCatalogue().Bytes(name));
  MemoryStreams streams;
  CommandEnv env{files, streams, ""};
  RunExport(env, ExportOptions{ExportOptions::Format::kCsv, order});
  std::string csv = streams.out();
  size_t end = 0;
  for (int i = 0; i <= rows && end != std::string::npos; ++i) end = csv.find("\r\n", end == 0 ? 0 : end + 2);
  return end == std::string::npos ? csv : csv.substr(0, end + 2);
}

}  // namespace korvant
