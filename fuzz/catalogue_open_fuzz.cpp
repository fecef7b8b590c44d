// Opens a catalogue from three arbitrary files, then walks, gets and scans
// it as the programs do. Beyond no crash, hang or leak under the sanitizers:
//   - no repair at open loses a record: every live record of the data file
//     given is still a record of the data file after the open;
//   - a damaged index is never written: not at open, nor by a save tried on
//     it afterwards;
//   - walking, getting and scanning write nothing at all;
//   - the key-order walk meets each node at most once, and only nodes of
//     the index; export of the files as given (a reader: nothing mended)
//     in either order and form ends with 0, or 1 for the key order of a
//     damaged index, with one line and no output; it writes nothing, and
//     no raw control character goes out.
//
// Input: byte 0 says which files exist (bit 0 index, bit 1 map, bit 2
// data); bytes 1-2 the index file's length, byte 3 the map file's length,
// both taken modulo what is left; the rest is the index, the map and the
// data file in that order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "commands/export.h"
#include "core/bytes.h"
#include "core/coding.h"
#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/index_tree.h"
#include "storage/key_order.h"

namespace korvant {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "catalogue_open_fuzz: %s\n", what);
    std::abort();
  }
}

std::set<std::string> LiveRecords(const std::string& data, size_t length) {
  std::set<std::string> live;
  for (size_t at = 0; at + length <= data.size(); at += length) {
    const std::string record = data.substr(at, length);
    if (!AllZero(AsBytes(record).data(), record.size())) live.insert(record);
  }
  return live;
}

struct Given {
  bool has_index, has_map, has_data;
  std::string index, map, data;
};

Given Split(const uint8_t* bytes, size_t size) {
  Given in{};
  if (size < 4) return in;
  in.has_index = bytes[0] & 1;
  in.has_map = bytes[0] & 2;
  in.has_data = bytes[0] & 4;
  std::string rest(AsText({bytes + 4, size - 4}));
  const size_t index_length = (bytes[1] | size_t{bytes[2]} << 8) % (rest.size() + 1);
  in.index = rest.substr(0, index_length);
  rest.erase(0, index_length);
  const size_t map_length = bytes[3] % (rest.size() + 1);
  in.map = rest.substr(0, map_length);
  in.data = rest.substr(map_length);
  return in;
}

std::string AllBytes(const MemoryFiles& files) {
  return files.Bytes(kIndexFileName) + '|' + files.Bytes(kMapFileName) + '|' + files.Bytes(kDataFileName);
}

// Every key the index holds, looked up with its whole chain of equal keys;
// each match read as Get reads it.
void WalkAndGet(Catalogue& cat, const FieldTable& table) {
  const IndexTree& tree = cat.Tree();
  const int nodes = tree.NodeCount();
  RecordBuffer record(table);
  for (int n = 1; n <= nodes && n <= 64; ++n) {
    const std::string key = tree.NodeAt(n).Key();
    LookupResult r = cat.Find(key);
    // The match display stops where a node comes round again; only a
    // damaged index can lead there.
    std::set<int> shown;
    for (; r.status == IndexStatus::kOk && r.found;) {
      Check(r.node >= 1 && r.node <= nodes, "a lookup found a node outside the index");
      if (!shown.insert(r.node).second) {
        Check(cat.Damaged(), "a chain of equal keys runs in a circle in an index not found damaged");
        break;
      }
      cat.Data().Read(r.node, record);
      r = cat.FindNext(key, r.right_link);
    }
  }
}

// The search's scan: every record place in number order.
void Scan(Catalogue& cat, const FieldTable& table) {
  RecordBuffer record(table);
  const int64_t places = cat.Data().RecordPlaces();
  for (int64_t n = 1; n <= places && n <= 4096; ++n) cat.Data().Read(static_cast<int>(n), record);
}

void WalkInKeyOrder(const Catalogue& cat) {
  const KeyOrder order = WalkKeyOrder(cat.Tree());
  std::set<int> met;
  for (int n : order.records) {
    Check(n >= 1 && n <= cat.Tree().NodeCount(), "the key order holds a node outside the index");
    Check(met.insert(n).second, "the key order holds a node twice");
  }
}

// Export as the command runs it, on the files as they were given.
void Export(const Given& in) {
  for (const auto format : {ExportOptions::Format::kCsv, ExportOptions::Format::kJson}) {
    for (const auto order : {ExportOptions::Order::kKey, ExportOptions::Order::kRecord}) {
      MemoryFiles files;
      if (in.has_index) files.SetBytes(kIndexFileName, in.index);
      if (in.has_map) files.SetBytes(kMapFileName, in.map);
      if (in.has_data) files.SetBytes(kDataFileName, in.data);
      MemoryStreams streams;
      CommandEnv env{files, streams, ""};
      const int status = RunExport(env, ExportOptions{format, order});
      Check(files.WriteCount() == 0, "export wrote");
      if (!in.has_data) {
        Check(status == 2, "export without a data file did not refuse");
        continue;
      }
      Check(status == 0 || (status == 1 && order == ExportOptions::Order::kKey),
            "export ended other than done, or refused other than a key order");
      // A stored control code goes out as its glyph: nothing raw but the
      // line ends.
      for (unsigned char c : streams.out())
        Check(c >= 0x20 ? c != 0x7F : c == '\r' || c == '\n', "export wrote a raw control character");
      if (status == 1) {
        Check(streams.out().empty(), "a refused export wrote output");
        Check(streams.err().find('\n') + 1 == streams.err().size(), "a refused export said other than one line");
      }
    }
  }
}

void TrySavesOnADamagedIndex(Catalogue& cat, const FieldTable& table) {
  RecordBuffer record(table);
  const std::string key = KeyValue("FUZZ");
  Check(cat.Add(key, record).status == IndexStatus::kDamaged, "an add on a damaged index was not refused");
  Check(cat.Rewrite(1, record).status == IndexStatus::kDamaged, "a rewrite on a damaged index was not refused");
  Check(cat.ChangeKey(key, 1, KeyValue("OTHER"), record).status == IndexStatus::kDamaged,
        "a change of key on a damaged index was not refused");
  Check(cat.Delete(key, 1).status == IndexStatus::kDamaged, "a delete on a damaged index was not refused");
}

}  // namespace
}  // namespace korvant

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace korvant;
  const Given in = Split(bytes, size);
  Export(in);
  static const FieldTable table = FieldTable::BuiltIn();
  MemoryFiles files;
  if (in.has_index) files.SetBytes(kIndexFileName, in.index);
  if (in.has_map) files.SetBytes(kMapFileName, in.map);
  if (in.has_data) files.SetBytes(kDataFileName, in.data);
  const int writes_before = files.WriteCount();

  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen opened = Catalogue::Open(files, table, cat);
  if (!opened.status.ok()) return 0;
  Check(cat != nullptr, "an open that succeeded gave no catalogue");
  if (cat->Damaged()) Check(files.WriteCount() == writes_before, "the open wrote on a damaged index");
  if (opened.warning.empty()) Check(files.WriteCount() == writes_before, "a repair was made without a word");

  const std::set<std::string> after = LiveRecords(files.Bytes(kDataFileName), table.RecordLength());
  for (const std::string& record : LiveRecords(in.has_data ? in.data : std::string(), table.RecordLength()))
    Check(after.count(record) == 1, "a record was lost at open");

  const std::string opened_bytes = AllBytes(files);
  const int writes_after_open = files.WriteCount();
  WalkAndGet(*cat, table);
  Scan(*cat, table);
  WalkInKeyOrder(*cat);
  if (cat->Damaged()) TrySavesOnADamagedIndex(*cat, table);
  Check(files.WriteCount() == writes_after_open, "a walk, get, scan or refused save wrote");
  Check(AllBytes(files) == opened_bytes, "the files changed without a save");
  return 0;
}
