// A save stopped after each of its writes in turn (MemoryFiles crashes on
// the next write), once as a killed process stops (every write made stays)
// and once as a power cut (every write not yet synced is lost): every
// earlier record must still open, be found and read back intact, no index
// may reach a record whose bytes were lost, the files must be sound, and a
// further add must work. An interrupted change may leave the old version,
// the new one or both; an interrupted add or delete either way.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "storage/storage_test_support.h"

namespace korvant {
namespace {

using namespace korvant::testing;

using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const MemoryFiles& files) {
  Snapshot s;
  for (const char* name : {kDataFileName, kIndexFileName, kMapFileName})
    if (files.Has(name)) s[name] = files.Bytes(name);
  return s;
}

void Put(MemoryFiles& files, const Snapshot& s) {
  for (const auto& [name, bytes] : s) files.SetBytes(name, bytes);
}

constexpr MemoryFiles::Crash kCrashes[] = {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut};

std::string CrashName(MemoryFiles::Crash kind) {
  return kind == MemoryFiles::Crash::kPowerCut ? "power cut" : "process killed";
}

int Get16(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// Read from the bytes left on "disk", before any open mends them: every
// active node reachable from the control record's root has a data record
// that carries its key. An index that reaches a record whose bytes were
// lost would count it, and the next open would keep counting it.
::testing::AssertionResult EveryIndexedRecordIsOnDisk(const MemoryFiles& files) {
  const std::string isi = files.Bytes(kIndexFileName);
  const std::string map = files.Bytes(kMapFileName);
  const std::string dat = files.Bytes(kDataFileName);
  if (isi.size() < 30 || map.size() < 6) return ::testing::AssertionSuccess();  // the index counts as empty
  const int nodes = static_cast<int>(isi.size() / 30);
  std::vector<int> to_visit{Get16(map, 0)};
  std::set<int> seen;
  while (!to_visit.empty()) {
    const int n = to_visit.back();
    to_visit.pop_back();
    if (n == 0 || !seen.insert(n).second) continue;
    if (n < 1 || n > nodes) return ::testing::AssertionFailure() << "a link to node " << n << " of " << nodes;
    const std::string node = isi.substr(static_cast<size_t>(n - 1) * 30, 30);
    if (node[29] == 'A') {
      const size_t at = static_cast<size_t>(n - 1) * 206;
      const std::string key = at + 206 <= dat.size() ? dat.substr(at, 25) : std::string();
      if (key != node.substr(4, 25))
        return ::testing::AssertionFailure() << "node " << n << " '" << node.substr(4, 25)
                                             << "' is reachable but its data record is not on disk";
    }
    to_visit.push_back(Get16(node, 0));
    to_visit.push_back(Get16(node, 2));
  }
  return ::testing::AssertionSuccess();
}

struct Scenario {
  const char* name;
  std::vector<std::string> adds;                    // the base: these keys added in order
  std::vector<std::pair<std::string, int>> deletes; // then these deleted
  // The save under test.
  enum Kind { kAdd, kChange, kDelete } kind;
  std::string key;      // add: the new key; change and delete: the old key
  int number = 0;       // change and delete: the record
  std::string new_key;  // change: the new key
  // A word that the open after some stop must say (the mending it did).
  std::string mended;
};

struct Record {
  std::string key;
  int number;
  std::string bytes;
};

class WriteOrderTest : public CatalogueFixture {
 protected:
  StoreResult Run(const Scenario& s) {
    switch (s.kind) {
      case Scenario::kAdd:
        return cat_->Add(KeyValue(s.key), MakeRecord(table_, s.key, "new"));
      case Scenario::kChange:
        return cat_->ChangeKey(KeyValue(s.key), s.number, KeyValue(s.new_key), MakeRecord(table_, s.new_key, "new"));
      case Scenario::kDelete:
        return cat_->Delete(KeyValue(s.key), s.number);
    }
    return {};
  }

  bool Holds(const Record& r) {
    const std::vector<int> chain = Chain(*cat_, r.key);
    if (std::find(chain.begin(), chain.end(), r.number) == chain.end()) return false;
    RecordBuffer b(table_);
    cat_->Data().Read(r.number, b);
    return b.Text() == r.bytes;
  }

  // The live records, read through the index.
  std::vector<Record> LiveRecords() {
    std::vector<Record> out;
    const IndexTree& t = cat_->Tree();
    for (int n = 1; n <= Control().highest; ++n) {
      if (t.NodeAt(n).status != kActive) continue;
      RecordBuffer b(table_);
      cat_->Data().Read(n, b);
      out.push_back({t.NodeAt(n).Key(), n, b.Text()});
    }
    return out;
  }
};

TEST_F(WriteOrderTest, EveryEarlierRecordSurvivesAStopAfterAnyWrite) {
  const Scenario scenarios[] = {
      {"add to an empty index", {}, {}, Scenario::kAdd, "M", 0, "", "index was rebuilt"},
      {"add below a parent", {"M", "D", "T"}, {}, Scenario::kAdd, "P", 0, "", "taken into the count"},
      {"add of an equal key", {"M", "D", "T"}, {}, Scenario::kAdd, "M", 0, "", "not in the index"},
      {"add after the index emptied", {"A", "B"}, {{"A", 1}, {"B", 2}}, Scenario::kAdd, "C", 0, "", "index was rebuilt"},
      {"change of key", {"M", "D", "T", "M"}, {}, Scenario::kChange, "T", 3, "A", "active again"},
      {"change of key below the old node", {"M"}, {}, Scenario::kChange, "M", 1, "X", "record count"},
      {"change of key of a node with two children", {"M", "D", "T", "M"}, {}, Scenario::kChange, "M", 1, "Z",
       "finished"},
      {"delete a leaf", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "M", 4, "", "active again"},
      {"delete a node with one child", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "T", 3, "", "active again"},
      {"delete the root with two children", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "M", 1, "", "finished"},
      {"delete a node with two children", {"M", "D", "B", "F", "E"}, {}, Scenario::kDelete, "D", 2, "", "finished"},
      {"delete the root with a left child", {"M", "D"}, {}, Scenario::kDelete, "M", 1, "", "active again"},
      {"delete the only node", {"M"}, {}, Scenario::kDelete, "M", 1, "", "active again"},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // The base state and the save run whole, for the write count and the
    // bytes a complete save leaves.
    Clear();
    Reopen();
    for (const std::string& k : s.adds) Add(k, "old " + k);
    for (const auto& [k, n] : s.deletes) Delete(k, n);
    const Snapshot base = Take(files_);
    const std::vector<Record> before = LiveRecords();
    const int writes_before = files_.WriteCount();
    ASSERT_EQ(IndexStatus::kOk, Run(s).status);
    const int writes = files_.WriteCount() - writes_before;
    const Snapshot complete = Take(files_);
    ASSERT_GE(writes, 2);

    std::string warnings;
    // Each kind of crash, after each write in turn.
    for (const MemoryFiles::Crash kind : kCrashes)
    for (int n = 0; n <= writes; ++n) {
      SCOPED_TRACE(CrashName(kind) + " after write " + std::to_string(n) + " of " + std::to_string(writes));
      Clear();
      Put(files_, base);
      Reopen();
      files_.CrashAfterWrites(n, kind);
      bool crashed = false;
      try {
        Run(s);
      } catch (const SimulatedCrash&) {
        crashed = true;
      }
      EXPECT_EQ(n < writes, crashed);
      if (!crashed) {
        // A save is on disk when it returns: a power cut now loses nothing.
        if (kind == MemoryFiles::Crash::kPowerCut) files_.LoseUnsyncedWrites();
        EXPECT_EQ(complete, Take(files_));
      }
      EXPECT_TRUE(EveryIndexedRecordIsOnDisk(files_));
      files_.CrashAfterWrites(-1);
      Reopen();
      warnings += opened_.warning + "\n";
      ASSERT_FALSE(cat_->Damaged()) << opened_.warning;
      EXPECT_TRUE(Sound(files_, *cat_)) << opened_.warning;

      bool old_kept = false;
      for (const Record& r : before) {
        if ((s.kind != Scenario::kAdd) && r.number == s.number) {
          old_kept = Holds(r);
          continue;
        }
        EXPECT_TRUE(Holds(r)) << "record " << r.number << " '" << r.key << "' lost";
      }
      if (s.kind == Scenario::kChange) {
        bool new_kept = false;
        for (int m : Chain(*cat_, s.new_key)) {
          RecordBuffer b(table_);
          cat_->Data().Read(m, b);
          new_kept = new_kept || b.Text() == MakeRecord(table_, s.new_key, "new").Text();
        }
        EXPECT_TRUE(old_kept || new_kept) << "neither version of the changed record is left";
      }
      // Work goes on: a further add is found, and a second open finds
      // nothing more to mend.
      const int extra = Add("EXTRA");
      EXPECT_NE(std::vector<int>{}, Chain(*cat_, "EXTRA"));
      EXPECT_GT(extra, 0);
      EXPECT_TRUE(Sound(files_, *cat_));
      Reopen();
      EXPECT_EQ("", opened_.warning);
    }
    EXPECT_NE(std::string::npos, warnings.find(s.mended)) << warnings;
  }
}

// A lost map file makes the next open index the data file again; a stop
// during that is mended by the open after it.
TEST_F(WriteOrderTest, RebuildingTheIndexSurvivesAStopAfterAnyWrite) {
  Clear();
  Reopen();
  for (const char* k : {"M", "D", "T", "M", "B"}) Add(k, std::string("r ") + k);
  Delete("T", 3);
  const std::vector<Record> before = LiveRecords();
  cat_.reset();
  ASSERT_TRUE(files_.Remove(kMapFileName).ok());
  const Snapshot base = Take(files_);
  const int writes_before = files_.WriteCount();
  Reopen();
  EXPECT_NE(std::string::npos, opened_.warning.find("KORVANT.MAP is missing")) << opened_.warning;
  const int writes = files_.WriteCount() - writes_before;
  ASSERT_GT(writes, 4);
  for (const Record& r : before) EXPECT_TRUE(Holds(r)) << r.key;
  EXPECT_TRUE(Sound(files_, *cat_));

  // Each kind of crash, after each write in turn.
  for (const MemoryFiles::Crash kind : kCrashes)
  for (int n = 0; n < writes; ++n) {
    SCOPED_TRACE(CrashName(kind) + " after write " + std::to_string(n));
    Clear();
    Put(files_, base);
    files_.CrashAfterWrites(n, kind);
    std::unique_ptr<Catalogue> partial;
    EXPECT_THROW(Catalogue::Open(files_, table_, partial), SimulatedCrash);
    EXPECT_TRUE(EveryIndexedRecordIsOnDisk(files_));
    files_.CrashAfterWrites(-1);
    Reopen();
    EXPECT_TRUE(Sound(files_, *cat_)) << opened_.warning;
    for (const Record& r : before) EXPECT_TRUE(Holds(r)) << r.key;
  }
}

}  // namespace
}  // namespace korvant
