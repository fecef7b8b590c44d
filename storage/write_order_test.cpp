// A save stopped after each of its writes in turn (MemoryFiles crashes on
// the next write, as a killed process would stop): every earlier record
// must still open, be found and read back intact, the files must be sound,
// and a further add must work. An interrupted change may leave the old
// version, the new one or both; an interrupted add or delete either way.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "storage/test_check.h"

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
      {"add to an empty index", {}, {}, Scenario::kAdd, "M", 0, "", "not in the index"},
      {"add below a parent", {"M", "D", "T"}, {}, Scenario::kAdd, "P", 0, "", "taken into the count"},
      {"add of an equal key", {"M", "D", "T"}, {}, Scenario::kAdd, "M", 0, "", "not in the index"},
      {"add after the index emptied", {"A", "B"}, {{"A", 1}, {"B", 2}}, Scenario::kAdd, "C", 0, "", "not in the index"},
      {"change of key", {"M", "D", "T", "M"}, {}, Scenario::kChange, "T", 3, "A", "now blanked"},
      {"change of key below the old node", {"M"}, {}, Scenario::kChange, "M", 1, "X", "record count"},
      {"change of key of a node with two children", {"M", "D", "T", "M"}, {}, Scenario::kChange, "M", 1, "Z",
       "finished"},
      {"delete a leaf", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "M", 4, "", "now blanked"},
      {"delete a node with one child", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "T", 3, "", "record count"},
      {"delete the root with two children", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "M", 1, "", "finished"},
      {"delete a node with two children", {"M", "D", "B", "F", "E"}, {}, Scenario::kDelete, "D", 2, "", "finished"},
      {"delete the root with a left child", {"M", "D"}, {}, Scenario::kDelete, "M", 1, "", "now blanked"},
      {"delete the only node", {"M"}, {}, Scenario::kDelete, "M", 1, "", "record count"},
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
    for (int n = 0; n <= writes; ++n) {
      SCOPED_TRACE("stopped after write " + std::to_string(n) + " of " + std::to_string(writes));
      Clear();
      Put(files_, base);
      Reopen();
      files_.CrashAfterWrites(n);
      bool crashed = false;
      try {
        Run(s);
      } catch (const SimulatedCrash&) {
        crashed = true;
      }
      EXPECT_EQ(n < writes, crashed);
      if (!crashed) {
        EXPECT_EQ(complete, Take(files_));
      }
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
  files_.Remove(kMapFileName);
  const Snapshot base = Take(files_);
  const int writes_before = files_.WriteCount();
  Reopen();
  EXPECT_NE(std::string::npos, opened_.warning.find("KORVANT.MAP is missing")) << opened_.warning;
  const int writes = files_.WriteCount() - writes_before;
  ASSERT_GT(writes, 4);
  for (const Record& r : before) EXPECT_TRUE(Holds(r)) << r.key;
  EXPECT_TRUE(Sound(files_, *cat_));

  for (int n = 0; n < writes; ++n) {
    SCOPED_TRACE("stopped after write " + std::to_string(n));
    Clear();
    Put(files_, base);
    files_.CrashAfterWrites(n);
    std::unique_ptr<Catalogue> partial;
    EXPECT_THROW(Catalogue::Open(files_, table_, partial), SimulatedCrash);
    files_.CrashAfterWrites(-1);
    Reopen();
    EXPECT_TRUE(Sound(files_, *cat_)) << opened_.warning;
    for (const Record& r : before) EXPECT_TRUE(Holds(r)) << r.key;
  }
}

}  // namespace
}  // namespace korvant
