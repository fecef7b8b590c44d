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
        return ::testing::AssertionFailure()
               << "node " << n << " '" << node.substr(4, 25) << "' is reachable but its data record is not on disk";
    }
    to_visit.push_back(Get16(node, 0));
    to_visit.push_back(Get16(node, 2));
  }
  return ::testing::AssertionSuccess();
}

struct Scenario {
  const char* name;
  std::vector<std::string> adds;                     // the base: these keys added in order
  std::vector<std::pair<std::string, int>> deletes;  // then these deleted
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
      {"add after the index emptied",
       {"A", "B"},
       {{"A", 1}, {"B", 2}},
       Scenario::kAdd,
       "C",
       0,
       "",
       "index was rebuilt"},
      {"change of key", {"M", "D", "T", "M"}, {}, Scenario::kChange, "T", 3, "A", "in the catalogue again"},
      {"change of key below the old node", {"M"}, {}, Scenario::kChange, "M", 1, "X", "record count"},
      {"change of key of a node with two children",
       {"M", "D", "T", "M"},
       {},
       Scenario::kChange,
       "M",
       1,
       "Z",
       "in the catalogue again"},
      {"delete a leaf", {"M", "D", "T", "M"}, {}, Scenario::kDelete, "M", 4, "", "in the catalogue again"},
      {"delete a node with one child",
       {"M", "D", "T", "M"},
       {},
       Scenario::kDelete,
       "T",
       3,
       "",
       "in the catalogue again"},
      {"delete the root with two children",
       {"M", "D", "T", "M"},
       {},
       Scenario::kDelete,
       "M",
       1,
       "",
       "in the catalogue again"},
      {"delete a node with two children",
       {"M", "D", "B", "F", "E"},
       {},
       Scenario::kDelete,
       "D",
       2,
       "",
       "in the catalogue again"},
      {"delete the root with a left child", {"M", "D"}, {}, Scenario::kDelete, "M", 1, "", "in the catalogue again"},
      {"delete the only node", {"M"}, {}, Scenario::kDelete, "M", 1, "", "in the catalogue again"},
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

// The open's own repairs, stopped after each of their writes: the open
// after the stop mends what is left, and every record the data file held is
// still found by its key with its bytes (a record the repair moves may be
// found twice, never not at all).
TEST_F(WriteOrderTest, TheRepairsAtOpenSurviveAStopAfterAnyWrite) {
  const struct {
    const char* name;
    std::function<void()> damage;  // leaves the files to mend, closed
    std::string said;              // the repair's words in the warning
    bool keeps_numbers;            // every record stays at its own number
  } repairs[] = {
      // The next open indexes the data file again.
      {"a lost map file",
       [&] {
         Reopen();
         for (const char* k : {"M", "D", "T", "M", "B"}) Add(k, std::string("r ") + k);
         Delete("T", 3);
         cat_.reset();
         ASSERT_TRUE(files_.Remove(kMapFileName).ok());
       },
       "KORVANT.MAP is missing", true},
      // Index and map from before the index last emptied, data file from
      // after: the live record Y lies under the removed node B. It is
      // copied to a new number and indexed there before it is zeroed.
      {"a record under a removed node of another key",
       [&] {
         files_.SetBytes(kIndexFileName, NodeBytes(0, 3, "A") + NodeBytes(0, 0, "B", 'D') + NodeBytes(0, 0, "C"));
         files_.SetBytes(kMapFileName, MapBytes(1, 3, 2));
         files_.SetBytes(kDataFileName, RecordBytes("A") + RecordBytes("Y", "keep") + RecordBytes("C"));
       },
       "moved to new numbers", false},
  };
  for (const auto& repair : repairs) {
    SCOPED_TRACE(repair.name);
    Clear();
    repair.damage();
    const Snapshot base = Take(files_);
    // The records of the data file, as the repair must keep them.
    std::vector<Record> before;
    const std::string dat = files_.Bytes(kDataFileName);
    for (int n = 1; static_cast<size_t>(n) * 206 <= dat.size(); ++n) {
      const std::string bytes = dat.substr(static_cast<size_t>(n - 1) * 206, 206);
      if (bytes != DeletedRecordBytes()) before.push_back({bytes.substr(0, 25), n, bytes});
    }
    const int writes_before = files_.WriteCount();
    Reopen();
    EXPECT_NE(std::string::npos, opened_.warning.find(repair.said)) << opened_.warning;
    const int writes = files_.WriteCount() - writes_before;
    ASSERT_GE(writes, 3);
    const auto kept = [&](const Record& r) {
      if (repair.keeps_numbers) return Holds(r);
      for (int m : Chain(*cat_, r.key)) {
        RecordBuffer b(table_);
        cat_->Data().Read(m, b);
        if (b.Text() == r.bytes) return true;
      }
      return false;
    };
    for (const Record& r : before) EXPECT_TRUE(kept(r)) << r.key;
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
        for (const Record& r : before) EXPECT_TRUE(kept(r)) << "record " << r.number << " '" << r.key << "' lost";
      }
  }
}

// A delete (or the delete half of a change of key) stopped after one of its
// writes leaves the record marked deleted with its data: the open keeps it
// and says so once, naming it, whether or not it first had to finish a
// two-children deletion stopped half way. A key of 25 characters is cut in
// the first line so that each line fits 75 columns; the second names it
// whole.
TEST_F(WriteOrderTest, AStoppedDeleteIsSaidOnceNamingTheRecordThatCameBack) {
  const std::string long_key = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const struct {
    Scenario save;
    std::string said;
  } cases[] = {
      {{"delete a node with two children", {"DEL08", "A", "T", "DEL08"}, {}, Scenario::kDelete, "DEL08", 1, "", ""},
       "DEL08 was marked deleted but its data was never removed:\nDEL08 is in the catalogue again"},
      {{"delete a leaf", {"M", "DEL08"}, {}, Scenario::kDelete, "DEL08", 2, "", ""},
       "DEL08 was marked deleted but its data was never removed:\nDEL08 is in the catalogue again"},
      {{"change of key of a node with two children",
        {"DEL08", "A", "T", "DEL08"},
        {},
        Scenario::kChange,
        "DEL08",
        1,
        "NEW08",
        ""},
       "DEL08 was marked deleted but its data was never removed:\nDEL08 is in the catalogue again"},
      {{"delete of a key of 25 characters", {long_key, "A", "Z", long_key}, {}, Scenario::kDelete, long_key, 1, "", ""},
       "ABCDEFGHIJKLMNOPQRSTU... was marked deleted but its data was never removed:\n"
       "ABCDEFGHIJKLMNOPQRSTUVWXY is in the catalogue again"},
  };
  for (const auto& c : cases) {
    const Scenario& s = c.save;
    SCOPED_TRACE(s.name);
    Clear();
    Reopen();
    for (const std::string& k : s.adds) Add(k, "old " + k);
    const Snapshot base = Take(files_);
    const int writes_before = files_.WriteCount();
    ASSERT_EQ(IndexStatus::kOk, Run(s).status);
    const int writes = files_.WriteCount() - writes_before;
    int came_back = 0;
    for (const MemoryFiles::Crash kind : kCrashes)
      for (int n = 1; n < writes; ++n) {
        SCOPED_TRACE(CrashName(kind) + " after write " + std::to_string(n) + " of " + std::to_string(writes));
        Clear();
        Put(files_, base);
        Reopen();
        files_.CrashAfterWrites(n, kind);
        EXPECT_THROW(Run(s), SimulatedCrash);
        files_.CrashAfterWrites(-1);
        const std::string index_before = files_.Bytes(kIndexFileName);
        const bool marked_deleted = index_before[static_cast<size_t>(s.number) * 30 - 1] == 'D';
        Reopen();  // every line fits 75 columns
        if (!marked_deleted) continue;
        ++came_back;
        EXPECT_EQ(c.said, opened_.warning);
      }
    // The delete marks the record first: every stop after that brings it back.
    EXPECT_EQ(s.kind == Scenario::kDelete ? 2 * (writes - 1) : 6, came_back);
  }
}

}  // namespace
}  // namespace korvant
