// korvant check against damaged catalogues, one kind of disagreement each,
// and korvant rebuild on every one of them: afterwards check passes and a
// lookup by key finds every live record.
#include "commands/check.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/rebuild.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"

namespace korvant::testing {
namespace {

int CheckCommand(CommandEnv& env) { return RunCheck(env); }
int RebuildCommand(CommandEnv& env) { return RunRebuild(env, {}); }
int CompactCommand(CommandEnv& env) { return RunRebuild(env, {true}); }

// The sound catalogue the cases start from: node 1 MIDDLE at the root, node
// 2 ALPHA on its left, node 3 ZULU on its right, each over its record.
struct Files3 {
  std::string dat = RecordBytes("MIDDLE", "one") + RecordBytes("ALPHA", "two") + RecordBytes("ZULU", "three");
  std::string isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(0, 0, "ALPHA") + NodeBytes(0, 0, "ZULU");
  std::string map = MapBytes(1, 3, 3);
};

std::string Replace(std::string s, size_t at, const std::string& with) { return s.replace(at, with.size(), with); }

struct Case {
  const char* name;
  Files3 files;
  std::string out;  // check's lines
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const auto add = [&](const char* name, auto change, std::string out) {
    Case c{name, Files3{}, std::move(out)};
    change(c.files);
    cases.push_back(std::move(c));
  };
  // One case to a row: its name, the damage, check's lines.
  // clang-format off
  add("part node", [](Files3& f) { f.isi += "1234567"; },
      "KORVANT.ISI: node 4: a part node of 7 bytes at the end of the file\n");
  add("part record", [](Files3& f) { f.dat += "ABCDEFGHIJ"; },
      "KORVANT.DAT: record 4: a part record of 10 bytes at the end of the file\n");
  add("part map record", [](Files3& f) { f.map = f.map.substr(0, 30); },
      "KORVANT.MAP: record 1: a part record of 30 bytes at the end of the file\n");
  add("map missing", [](Files3& f) { f.map.clear(); },
      "KORVANT.MAP: record 1: missing while KORVANT.ISI holds 3 nodes; korvant rebuild makes it\n");
  // Without a control record there is no root to walk from: the nodes are
  // held against the records of their numbers, in that order.
  add("map missing, index and data disagreeing", [](Files3& f) {
        f.map.clear();
        f.isi += "1234567";
        f.dat = Replace(f.dat, 206, RecordBytes("ALPINE", "two"));
        f.dat = Replace(f.dat, 206 * 2, DeletedRecordBytes());
        f.dat += RecordBytes("NEWER", "four");
      },
      "KORVANT.ISI: node 4: a part node of 7 bytes at the end of the file\n"
      "KORVANT.MAP: record 1: missing while KORVANT.ISI holds 3 nodes; korvant rebuild makes it\n"
      "KORVANT.ISI: node 2: key \"ALPHA\" differs from the Program \"ALPINE\" of record 2\n"
      "KORVANT.ISI: node 3: active, but record 3 is deleted\n"
      "KORVANT.DAT: record 4: live, but no active index node describes it\n");
  add("highest above the node count", [](Files3& f) { f.map = MapBytes(1, 5, 3); },
      "KORVANT.MAP: record 1: the highest record number is 5 but KORVANT.ISI holds 3 nodes\n");
  add("root outside the index", [](Files3& f) { f.map = MapBytes(9, 3, 3); },
      "KORVANT.MAP: record 1: the root is node 9 but KORVANT.ISI holds 3 nodes\n"
      "KORVANT.ISI: node 1: active but not reachable from the root\n"
      "KORVANT.ISI: node 2: active but not reachable from the root\n"
      "KORVANT.ISI: node 3: active but not reachable from the root\n");
  add("negative live count", [](Files3& f) { f.map = MapBytes(1, 3, -2); },
      "KORVANT.MAP: record 1: the live count is -2\n");
  add("link out of range", [](Files3& f) { f.isi = Replace(f.isi, 30, Le16(7)); },
      "KORVANT.ISI: node 2: its left link to node 7 is outside 1..3\n");
  add("links in a circle", [](Files3& f) { f.isi = Replace(f.isi, 62, Le16(1)); },
      "KORVANT.ISI: node 3: its right link to node 1 runs in a circle\n");
  add("node linked from two places", [](Files3& f) { f.isi = Replace(f.isi, 60, Le16(2)); },
      "KORVANT.ISI: node 2: linked from two places: node 1 and node 3\n");
  add("keys out of tree order", [](Files3& f) {
        f.isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(0, 0, "OMEGA") + NodeBytes(0, 0, "ZULU");
        f.dat = RecordBytes("MIDDLE", "one") + RecordBytes("OMEGA", "two") + RecordBytes("ZULU", "three");
      },
      "KORVANT.ISI: node 2: key \"OMEGA\" out of tree order (left of node 1, \"MIDDLE\")\n");
  // Equal keys chain to the right: a lookup never goes left at an equal key.
  add("an equal key on a left link", [](Files3& f) {
        f.isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(0, 0, "MIDDLE") + NodeBytes(0, 0, "ZULU");
        f.dat = RecordBytes("MIDDLE", "one") + RecordBytes("MIDDLE", "two") + RecordBytes("ZULU", "three");
      },
      "KORVANT.ISI: node 2: key \"MIDDLE\" out of tree order (left of node 1, \"MIDDLE\")\n");
  add("active node unreachable", [](Files3& f) { f.isi = Replace(f.isi, 0, Le16(0)); f.map = MapBytes(1, 3, 2); },
      "KORVANT.ISI: node 2: active but not reachable from the root\n");
  add("active node over a deleted record", [](Files3& f) { f.dat = Replace(f.dat, 206 * 2, DeletedRecordBytes()); },
      "KORVANT.ISI: node 3: active, but record 3 is deleted\n");
  add("active node beyond the data file", [](Files3& f) { f.dat.resize(206 * 2); },
      "KORVANT.ISI: node 3: active, but KORVANT.DAT holds no record 3\n");
  add("live record no active node describes", [](Files3& f) {
        f.isi = Replace(f.isi, 2, Le16(0));
        f.isi = Replace(f.isi, 60 + 29, "D");
        f.map = MapBytes(1, 3, 2);
      },
      "KORVANT.DAT: record 3: live, but no active index node describes it\n");
  add("live record above the highest", [](Files3& f) { f.dat += RecordBytes("NEWER", "four"); },
      "KORVANT.DAT: record 4: live, but no active index node describes it\n");
  add("key differs from the Program", [](Files3& f) { f.dat = Replace(f.dat, 206, RecordBytes("ALPINE", "two")); },
      "KORVANT.ISI: node 2: key \"ALPHA\" differs from the Program \"ALPINE\" of record 2\n");
  add("key in code page 437 differs from the Program", [](Files3& f) {
        f.isi = NodeBytes(2, 3, "MIDDLE") + NodeBytes(0, 0, "Caf\x82 \x01") + NodeBytes(0, 0, "ZULU");
        f.dat = Replace(f.dat, 206, RecordBytes("CAFE", "two"));
      },
      "KORVANT.ISI: node 2: key \"Café ☺\" differs from the Program \"CAFE\" of record 2\n");
  add("live count against the active nodes", [](Files3& f) { f.map = MapBytes(1, 3, 2); },
      "KORVANT.MAP: record 1: the live count is 2 but 3 active nodes are reachable from the root\n");
  add("status byte neither A nor D", [](Files3& f) { f.isi = Replace(f.isi, 60 + 29, "?"); f.map = MapBytes(1, 3, 2); },
      "KORVANT.ISI: node 3: its status byte is neither A nor D\n"
      "KORVANT.DAT: record 3: live, but no active index node describes it\n");
  add("reachable beyond the highest", [](Files3& f) { f.map = MapBytes(1, 2, 3); },
      "KORVANT.ISI: node 3: reachable from the root but above the highest record number 2\n"
      "KORVANT.DAT: record 3: live, but no active index node describes it\n");
  // clang-format on
  return cases;
}

void Put(MemoryFiles& files, const Files3& f) {
  files.SetBytes("KORVANT.DAT", f.dat);
  files.SetBytes("KORVANT.ISI", f.isi);
  files.SetBytes("KORVANT.MAP", f.map);
}

// The live records of a data file image by number (deleted ones left out).
std::vector<int> LiveNumbers(const std::string& dat) {
  std::vector<int> live;
  for (size_t at = 0; at + 206 <= dat.size(); at += 206)
    if (dat.substr(at, 206) != DeletedRecordBytes()) live.push_back(static_cast<int>(at / 206 + 1));
  return live;
}

// Every live record of the data file is found by a lookup of its Program,
// at its own number.
::testing::AssertionResult EveryLiveRecordFound(MemoryFiles& files) {
  std::unique_ptr<Catalogue> cat;
  const FieldTable table = FieldTable::BuiltIn();
  const CatalogueOpen open = Catalogue::Open(files, table, cat);
  if (!open.status.ok()) return ::testing::AssertionFailure() << open.status.ForStderr();
  const std::string dat = files.Bytes("KORVANT.DAT");
  for (int n : LiveNumbers(dat)) {
    const std::string key = dat.substr(static_cast<size_t>(n - 1) * 206, 25);
    const std::vector<int> chain = Chain(*cat, key);
    if (std::count(chain.begin(), chain.end(), n) != 1)
      return ::testing::AssertionFailure() << "record " << n << " (" << key << ") not found by its key";
  }
  return ::testing::AssertionSuccess();
}

TEST(Check, SoundCatalogueAgrees) {
  MemoryFiles files;
  Put(files, Files3{});
  const Ran ran = RunOn(files, CheckCommand);
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.out);
  EXPECT_EQ("", ran.err);
}

TEST(Check, EachDisagreementIsOneLineAndRebuildMendsIt) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    MemoryFiles files;
    Put(files, c.files);
    const Ran ran = RunOn(files, CheckCommand);
    EXPECT_EQ(1, ran.status);
    EXPECT_EQ(c.out, ran.out);
    EXPECT_EQ("", ran.err);
    // Check reads only: every byte as it was, no file made.
    EXPECT_EQ(c.files.dat, files.Bytes("KORVANT.DAT"));
    EXPECT_EQ(c.files.isi, files.Bytes("KORVANT.ISI"));
    EXPECT_EQ(c.files.map, files.Bytes("KORVANT.MAP"));
    EXPECT_EQ(0, files.WriteCount());

    for (auto command : {RebuildCommand, CompactCommand}) {
      MemoryFiles again;
      Put(again, c.files);
      const Ran rebuilt = RunOn(again, command);
      ASSERT_EQ(0, rebuilt.status) << rebuilt.err;
      EXPECT_EQ(c.files.isi, again.Bytes("KORVANT.ISI.BAK"));
      EXPECT_EQ(c.files.map, again.Bytes("KORVANT.MAP.BAK"));
      const Ran after = RunOn(again, CheckCommand);
      // Only a compaction drops a part record at the end.
      const bool part = std::string(c.name) == "part record" && command == RebuildCommand;
      EXPECT_EQ(part ? 1 : 0, after.status);
      EXPECT_EQ(part ? "KORVANT.DAT: record 4: a part record of 10 bytes at the end of the file\n" : "", after.out);
      EXPECT_TRUE(EveryLiveRecordFound(again));
      EXPECT_EQ(LiveNumbers(c.files.dat).size(), LiveNumbers(again.Bytes("KORVANT.DAT")).size());
    }
  }
}

TEST(Check, MissingDataFileLockAndStoppedRebuild) {
  MemoryFiles none;
  Ran ran = RunOn(none, CheckCommand);
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", ran.err);
  EXPECT_FALSE(none.Has("KORVANT.DAT"));
  EXPECT_FALSE(none.Has("KORVANT.ISI"));

  // The program holds the folder: check runs beside it.
  MemoryFiles locked;
  Put(locked, Files3{});
  locked.LockByOtherProcess("KORVANT.DAT");
  ran = RunOn(locked, CheckCommand);
  EXPECT_EQ(0, ran.status) << ran.out << ran.err;
  EXPECT_EQ("", ran.err);

  // Index files written and the intent file there, no rename made yet:
  // check reads the new files and says the step is still to be finished.
  MemoryFiles stopped;
  Files3 sound;
  Put(stopped, sound);
  stopped.SetBytes("KORVANT.ISI", "garbage");
  stopped.SetBytes("KORVANT.ISI.NEW", sound.isi);
  stopped.SetBytes("KORVANT.MAP.NEW", sound.map);
  stopped.SetBytes("KORVANT.INT", "KORVANT REBUILD\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
  ran = RunOn(stopped, CheckCommand);
  EXPECT_EQ(1, ran.status);
  EXPECT_EQ("KORVANT.INT: a rebuild was stopped among its renames: the next open finishes it\n", ran.out);
  EXPECT_TRUE(stopped.Has("KORVANT.INT"));
  EXPECT_EQ("garbage", stopped.Bytes("KORVANT.ISI"));

  // The same stopped as an import's step: its own words.
  stopped.SetBytes("KORVANT.INT", "KORVANT IMPORT\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
  ran = RunOn(stopped, CheckCommand);
  EXPECT_EQ(1, ran.status);
  EXPECT_EQ("KORVANT.INT: an import was stopped among its renames: the next open finishes it\n", ran.out);
}

}  // namespace
}  // namespace korvant::testing
