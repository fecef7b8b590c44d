// korvant rebuild and rebuild --compact: the files they make byte for byte,
// their refusals, and a rebuild stopped after each of its writes and each
// change of a name (killed, or by a power cut): the next open makes the
// step whole and finds every live record exactly once.
#include "commands/rebuild.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "commands/check.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"

namespace korvant::testing {
namespace {

Ran Rebuild(Files& files, bool compact) {
  return RunOn(files, [compact](CommandEnv& env) { return RunRebuild(env, {compact}); });
}
Ran Check(Files& files) { return RunOn(files, RunCheck); }

const std::string kReserved = std::string(48, 'R') + "\x01\xFE";

// Records 1 MID, 2 deleted, 3 ALPHA, 4 MID again, 5 deleted, and a part
// record of 9 bytes; an index of another time and a map with reserved bytes.
struct Folder {
  std::string dat = RecordBytes("MID", "first") + DeletedRecordBytes() + RecordBytes("ALPHA") +
                    RecordBytes("MID", "second") + DeletedRecordBytes() + "part-rec!";
  std::string isi = NodeBytes(0, 0, "OLD");
  std::string map = MapBytes(1, 1, 1, kReserved);
  void Put(MemoryFiles& files) const {
    files.SetBytes("KORVANT.DAT", dat);
    files.SetBytes("KORVANT.ISI", isi);
    files.SetBytes("KORVANT.MAP", map);
  }
};

TEST(Rebuild, IndexesEachLiveRecordAtItsOwnNumber) {
  MemoryFiles files;
  const Folder old;
  old.Put(files);
  files.SetBytes("KORVANT.ISI.BAK", "an older backup");
  const Ran ran = Rebuild(files, false);
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(
      "Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 3 live records, 2 deleted.\n"
      "The old files are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n",
      ran.out);
  EXPECT_EQ("", ran.err);
  // Equal keys to the right; deleted records as removed nodes with blank keys.
  EXPECT_EQ(NodeBytes(3, 4, "MID") + NodeBytes(0, 0, "", 'D') + NodeBytes(0, 0, "ALPHA") + NodeBytes(0, 0, "MID") +
                NodeBytes(0, 0, "", 'D'),
            files.Bytes("KORVANT.ISI"));
  EXPECT_EQ(MapBytes(1, 5, 3, kReserved), files.Bytes("KORVANT.MAP"));
  EXPECT_EQ(old.dat, files.Bytes("KORVANT.DAT"));
  EXPECT_EQ(old.isi, files.Bytes("KORVANT.ISI.BAK"));
  EXPECT_EQ(old.map, files.Bytes("KORVANT.MAP.BAK"));
  EXPECT_FALSE(files.Has("KORVANT.DAT.BAK"));
  for (const char* left : {"KORVANT.INT", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW", "KORVANT.DAT.NEW", "KORVANT.INT.tmp"})
    EXPECT_FALSE(files.Has(left)) << left;
  // The part record is still there, and still the one disagreement.
  const Ran check = Check(files);
  EXPECT_EQ(1, check.status);
  EXPECT_EQ("KORVANT.DAT: record 6: a part record of 9 bytes at the end of the file\n", check.out);
}

TEST(Rebuild, CompactionNumbersTheLiveRecordsFromOne) {
  MemoryFiles files;
  const Folder old;
  old.Put(files);
  const Ran ran = Rebuild(files, true);
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(
      "Compacted KORVANT.DAT: 3 live records numbered from 1, 2 deleted left out.\n"
      "Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 3 live records.\n"
      "The old files are kept as KORVANT.DAT.BAK, KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n",
      ran.out);
  EXPECT_EQ(RecordBytes("MID", "first") + RecordBytes("ALPHA") + RecordBytes("MID", "second"),
            files.Bytes("KORVANT.DAT"));
  EXPECT_EQ(NodeBytes(2, 3, "MID") + NodeBytes(0, 0, "ALPHA") + NodeBytes(0, 0, "MID"), files.Bytes("KORVANT.ISI"));
  EXPECT_EQ(MapBytes(1, 3, 3, kReserved), files.Bytes("KORVANT.MAP"));
  EXPECT_EQ(old.dat, files.Bytes("KORVANT.DAT.BAK"));  // the part record with it
  EXPECT_EQ(old.isi, files.Bytes("KORVANT.ISI.BAK"));
  EXPECT_EQ(old.map, files.Bytes("KORVANT.MAP.BAK"));
  EXPECT_FALSE(files.Has("KORVANT.INT"));
  const Ran check = Check(files);
  EXPECT_EQ(0, check.status) << check.out;
}

TEST(Rebuild, WithoutAnIndexOrMapReservedBytesAreZeroAndNothingIsKept) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("ONE"));
  const Ran ran = Rebuild(files, false);
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 1 live record, 0 deleted.\n", ran.out);
  EXPECT_EQ(NodeBytes(0, 0, "ONE"), files.Bytes("KORVANT.ISI"));
  EXPECT_EQ(MapBytes(1, 1, 1), files.Bytes("KORVANT.MAP"));
  EXPECT_FALSE(files.Has("KORVANT.ISI.BAK"));
  EXPECT_FALSE(files.Has("KORVANT.MAP.BAK"));
}

TEST(Rebuild, RefusalsChangeNothing) {
  struct Refusal {
    const char* name;
    int status;
    std::string err;
  };
  const Folder old;
  for (bool compact : {false, true}) {
    {
      MemoryFiles files;
      old.Put(files);
      files.LockByOtherProcess("KORVANT.DAT");
      const Ran ran = Rebuild(files, compact);
      EXPECT_EQ(2, ran.status);
      EXPECT_EQ(
          "korvant: KORVANT.DAT: the catalogue is in use (korvant is running on this folder); "
          "try again when it has ended\n",
          ran.err);
      EXPECT_EQ(0, files.WriteCount());
      EXPECT_FALSE(files.Has("KORVANT.ISI.BAK"));
    }
    {
      MemoryFiles files;
      const Ran ran = Rebuild(files, compact);
      EXPECT_EQ(2, ran.status);
      EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder (nothing to rebuild from)\n", ran.err);
      EXPECT_FALSE(files.Has("KORVANT.DAT"));
      EXPECT_FALSE(files.Has("KORVANT.ISI"));
    }
    {
      MemoryFiles files;
      const std::string big(static_cast<size_t>(32768) * 206, '\0');
      files.SetBytes("KORVANT.DAT", big);
      files.SetBytes("KORVANT.ISI", old.isi);
      const Ran ran = Rebuild(files, compact);
      EXPECT_EQ(1, ran.status);
      EXPECT_EQ(
          "korvant: KORVANT.DAT holds 32,768 records, more than an index can number (32,767): "
          "nothing was changed\n",
          ran.err);
      EXPECT_EQ("", ran.out);
      EXPECT_EQ(0, files.WriteCount());
      EXPECT_EQ(old.isi, files.Bytes("KORVANT.ISI"));
      EXPECT_FALSE(files.Has("KORVANT.MAP"));
      EXPECT_FALSE(files.Has("KORVANT.ISI.BAK"));
    }
  }
}

TEST(Rebuild, TheDamagedIndexMessagesPointToItAndItMendsTheIndex) {
  MemoryFiles files;
  // Node 2's right link runs back to node 1.
  files.SetBytes("KORVANT.DAT", RecordBytes("A") + RecordBytes("B"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 2, "A") + NodeBytes(0, 1, "B"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 2, 2));
  const FieldTable table = FieldTable::BuiltIn();
  {
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen open = Catalogue::Open(files, table, cat);
    ASSERT_TRUE(open.status.ok());
    EXPECT_EQ(
        "KORVANT.ISI is damaged (the links from node 2 run in a circle)\n"
        "Nothing can be saved: run korvant rebuild to make a new index",
        open.warning);
    const StoreResult refused = cat->Add(KeyValue("C"), MakeRecord(table, "C"));
    EXPECT_EQ(IndexStatus::kDamaged, refused.status);
  }
  ASSERT_EQ(0, Rebuild(files, false).status);
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen open = Catalogue::Open(files, table, cat);
  EXPECT_EQ("", open.warning);
  EXPECT_EQ(IndexStatus::kOk, cat->Add(KeyValue("C"), MakeRecord(table, "C")).status);
  EXPECT_TRUE(Sound(files, *cat));
}

// Files over MemoryFiles that stop, as a kill or a power cut would, before
// the (n+1)th change of a name: a creation, removal or rename.
class StopAtNameChange : public FilesWrapper {
 public:
  StopAtNameChange(MemoryFiles& base, int n, MemoryFiles::Crash kind)
      : FilesWrapper(base), base_(base), left_(n), kind_(kind) {}
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) override {
    if (!base_.Has(name) && mode != OpenMode::kReadOnly) Step();
    return base_.Open(name, mode, out, lock);
  }
  Status Remove(const std::string& name) override {
    Step();
    return base_.Remove(name);
  }
  Status Rename(const std::string& from, const std::string& to) override {
    Step();
    return base_.Rename(from, to);
  }
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override {
    Step();
    return base_.CreateNew(name, out);
  }
  bool LinkNew(const std::string& from, const std::string& to) override {
    Step();
    return base_.LinkNew(from, to);
  }
  bool Stopped() const { return left_ < 0; }

 private:
  void Step() {
    if (left_-- > 0) return;
    if (kind_ == MemoryFiles::Crash::kPowerCut) base_.LoseUnsyncedWrites();
    throw SimulatedCrash();
  }
  MemoryFiles& base_;
  int left_;
  MemoryFiles::Crash kind_;
};

// A catalogue saved through the program's own saves: records with an id
// each in the Remarks, duplicate and case-only keys, deletions among them.
std::map<std::string, std::string> SavedCatalogue(MemoryFiles& files) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  EXPECT_TRUE(Catalogue::Open(files, table, cat).status.ok());
  const char* keys[] = {"Kermit", "Basic", "kermit", "Zork", "Basic", "Lotus", "Basic", "Arc"};
  std::vector<int> numbers;
  for (int i = 0; i < 8; ++i) {
    const std::string id = "id " + std::to_string(i);
    numbers.push_back(cat->Add(KeyValue(keys[i]), MakeRecord(table, keys[i], id)).record);
  }
  for (int i : {1, 3, 6})
    EXPECT_EQ(IndexStatus::kOk, cat->Delete(KeyValue(keys[i]), numbers[static_cast<size_t>(i)]).status);
  std::map<std::string, std::string> live;  // id -> key
  for (int i : {0, 2, 4, 5, 7}) live["id " + std::to_string(i)] = keys[i];
  return live;
}

// After the open: each live record once in the data file, found by its key
// at its number, and check passes.
void ExpectEveryLiveRecordOnce(MemoryFiles& files, const std::map<std::string, std::string>& live) {
  const FieldTable table = FieldTable::BuiltIn();
  {
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen open = Catalogue::Open(files, table, cat);
    ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
    EXPECT_FALSE(files.Has("KORVANT.INT"));
    EXPECT_TRUE(Sound(files, *cat));
    const std::string dat = files.Bytes("KORVANT.DAT");
    std::map<std::string, int> seen;
    for (size_t at = 0; at + 206 <= dat.size(); at += 206) {
      const std::string rec = dat.substr(at, 206);
      if (rec == DeletedRecordBytes()) continue;
      std::string id = rec.substr(143);
      id.erase(id.find_last_not_of(' ') + 1);
      ++seen[id];
      const std::vector<int> chain = Chain(*cat, rec.substr(0, 25));
      EXPECT_EQ(1, std::count(chain.begin(), chain.end(), static_cast<int>(at / 206 + 1))) << id;
    }
    EXPECT_EQ(live.size(), seen.size());
    for (const auto& [id, key] : live) EXPECT_EQ(1, seen[id]) << id;
  }
  const Ran check = Check(files);
  EXPECT_EQ(0, check.status) << check.out;
}

// A rebuild and a compaction of the files of `original`, stopped after each
// write, before each creation, removal and rename, and just after each
// rename or link (the bytes renamed into place then are only those synced
// before it), killed and by a power cut: each stop opens with every record
// of `live` once, and a backup there is the whole old file.
void StopEverywhere(MemoryFiles& original, const std::map<std::string, std::string>& live, int writes = 5) {
  const std::vector<std::string> names = {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"};
  enum class At { kWrite, kBeforeNameChange, kJustAfterRename };
  for (bool compact : {false, true}) {
    for (auto kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
      for (At at : {At::kWrite, At::kBeforeNameChange, At::kJustAfterRename}) {
        int stops = 0;
        for (int n = 0; n < 100; ++n) {
          SCOPED_TRACE(std::string(compact ? "compact" : "plain") +
                       (kind == MemoryFiles::Crash::kPowerCut ? ", power cut" : ", killed") +
                       (at == At::kWrite              ? ", write "
                        : at == At::kBeforeNameChange ? ", before name change "
                                                      : ", just after rename ") +
                       std::to_string(n));
          MemoryFiles files;
          for (const std::string& name : names) files.SetBytes(name, original.Bytes(name));
          StopAtNameChange stop(files, at == At::kBeforeNameChange ? n : 1000, kind);
          if (at == At::kWrite) files.CrashAfterWrites(n, kind);
          if (at == At::kJustAfterRename) files.CrashJustAfterRename(n, kind);
          bool stopped = false;
          try {
            Rebuild(stop, compact);
          } catch (const SimulatedCrash&) {
            stopped = true;
          }
          files.CrashAfterWrites(-1);
          files.CrashJustAfterRename(-1);
          for (const std::string& name : names) {
            if (files.Has(name + ".BAK")) {
              EXPECT_EQ(original.Bytes(name), files.Bytes(name + ".BAK")) << name;
            }
          }
          ExpectEveryLiveRecordOnce(files, live);
          if (!stopped) break;
          ++stops;
        }
        // Every write (the backups, the new files, the intent file), every
        // name change and every rename (the backups', the intent file's, the
        // step's) was a stop.
        EXPECT_GE(stops, at == At::kBeforeNameChange ? 10 : at == At::kWrite ? writes : 5);
      }
    }
  }
}

TEST(Rebuild, StoppedAfterEachWriteOrNameChangeOpensWithEveryRecordOnce) {
  MemoryFiles original;
  const std::map<std::string, std::string> live = SavedCatalogue(original);
  StopEverywhere(original, live);
}

// A map file longer than its control record (a second record, which nothing
// reads) is kept by a rename, made once
// the new files are written: a stop after it leaves no map file, and the
// open makes the index again from the data file.
TEST(Rebuild, AMapTooLongForItsFormatIsKeptByRenameAndAStopAnywhereLosesNoRecord) {
  MemoryFiles original;
  const std::map<std::string, std::string> live = SavedCatalogue(original);
  original.SetBytes("KORVANT.MAP", original.Bytes("KORVANT.MAP") + std::string(56, 'x'));  // a record 2
  StopEverywhere(original, live, 4);
  MemoryFiles files;
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"}) files.SetBytes(name, original.Bytes(name));
  ASSERT_EQ(0, Rebuild(files, false).status);
  EXPECT_EQ(original.Bytes("KORVANT.MAP"), files.Bytes("KORVANT.MAP.BAK"));
  EXPECT_EQ(56u, files.Bytes("KORVANT.MAP").size());
}

// The intent file renamed into place, then the folder's sync failing: the
// step is in place, so the new files stay for the next open to finish it.
TEST(Rebuild, AnIntentFileInPlaceWhoseFolderCannotBeSyncedIsFinishedByTheNextOpen) {
  MemoryFiles files;
  const std::map<std::string, std::string> live = SavedCatalogue(files);
  files.FailFolderSync("KORVANT.INT");
  const Ran ran = Rebuild(files, true);
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ(
      "korvant: KORVANT.INT: in place, but its folder could not be synced: Input/output error "
      "(the next open finishes the rebuild)\n",
      ran.err);
  EXPECT_TRUE(files.Has("KORVANT.INT"));
  EXPECT_TRUE(files.Has("KORVANT.DAT.NEW"));
  ExpectEveryLiveRecordOnce(files, live);
  EXPECT_EQ(live.size() * 206, files.Bytes("KORVANT.DAT").size()) << "compacted: the live records from 1";
}

TEST(Rebuild, AStoppedRebuildIsFinishedByTheNextRebuild) {
  MemoryFiles original;
  const std::map<std::string, std::string> live = SavedCatalogue(original);
  MemoryFiles files;
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"}) files.SetBytes(name, original.Bytes(name));
  // Stopped after the first of its three renames.
  int changes_before_first_rename = 0;
  for (int n = 0;; ++n) {
    MemoryFiles trial;
    for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"}) trial.SetBytes(name, original.Bytes(name));
    StopAtNameChange stop(trial, n, MemoryFiles::Crash::kProcessKilled);
    try {
      Rebuild(stop, true);
    } catch (const SimulatedCrash&) {
    }
    if (trial.Has("KORVANT.INT") && !trial.Has("KORVANT.DAT.NEW") && trial.Has("KORVANT.ISI.NEW")) {
      changes_before_first_rename = n;
      files = MemoryFiles();
      for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP", "KORVANT.INT", "KORVANT.ISI.NEW",
                               "KORVANT.MAP.NEW", "KORVANT.DAT.BAK"})
        files.SetBytes(name, trial.Bytes(name));
      break;
    }
    ASSERT_LT(n, 50) << "no stop between the renames";
  }
  EXPECT_GT(changes_before_first_rename, 0);
  const Ran ran = Rebuild(files, false);
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(0u, ran.out.find("Finished the renames of a rebuild that had been stopped.\n")) << ran.out;
  EXPECT_FALSE(files.Has("KORVANT.INT"));
  ExpectEveryLiveRecordOnce(files, live);
}

}  // namespace
}  // namespace korvant::testing
