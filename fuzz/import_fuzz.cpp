// korvant import on any bytes as its CSV file, into a small catalogue on
// MemoryFiles: it either adds rows to files that then open with no mending,
// or refuses and leaves the files byte for byte as they were. The export
// of the result runs too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/export.h"
#include "commands/import.h"
#include "core/bytes.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/index.h"

namespace {

using namespace korvant;

void Seed(MemoryFiles& files) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  Catalogue::Open(files, table, cat);
  RecordBuffer record(table);
  for (const char* key : {"Middle", "Gone", "Alpha"}) {
    record.SetFieldView(1, key);
    cat->Add(KeyValue(key), record);
  }
  cat->Delete(KeyValue("Gone"), 2);
}

std::string Snapshot(MemoryFiles& files) {
  return files.Bytes(kDataFileName) + "|" + files.Bytes(kIndexFileName) + "|" + files.Bytes(kMapFileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFiles files;
  Seed(files);
  const std::string before = Snapshot(files);
  MemoryStreams streams(std::string(AsText({data, size})));
  CommandEnv env{files, streams, ""};
  ImportOptions options;
  options.file = "-";
  ImportInput input = OpenImportInput(env, "-");
  const int status = RunImport(env, options, input);
  if (status != kExitDone && status != kExitDataFault) std::abort();
  if (status == kExitDataFault && Snapshot(files) != before) std::abort();
  if (status == kExitDataFault && streams.err().empty()) std::abort();
  if (status == kExitDone) {
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen opened = Catalogue::OpenReadOnly(files, FieldTable::BuiltIn(), cat);
    if (!opened.status.ok() || !opened.warning.empty()) std::abort();
    cat.reset();
    MemoryStreams out;
    CommandEnv export_env{files, out, ""};
    if (RunExport(export_env, ExportOptions{}) != kExitDone) std::abort();
  }
  return 0;
}
