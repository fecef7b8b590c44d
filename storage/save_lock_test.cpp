// The save lock: every write the catalogue makes, its open's included, is
// made while KORVANT.LCK is held exclusively, and the lock is let go after
// each save so that a reader may read between two of them.
#include "storage/save_lock.h"

#include <gtest/gtest.h>

#include "storage/storage_test_support.h"

namespace korvant::testing {
namespace {

const FieldTable kTable = FieldTable::BuiltIn();

TEST(SaveLock, EverySaveOfTheCatalogueIsMadeUnderItExclusively) {
  MemoryFiles files;
  std::unique_ptr<Catalogue> cat;
  ASSERT_TRUE(Catalogue::Open(files, kTable, cat).status.ok());
  EXPECT_EQ(std::nullopt, files.LockHeld("KORVANT.LCK"));
  ASSERT_EQ(IndexStatus::kOk, cat->Add(KeyValue("M"), MakeRecord(kTable, "M")).status);
  EXPECT_EQ(std::nullopt, files.LockHeld("KORVANT.LCK"));
  ASSERT_EQ(IndexStatus::kOk, cat->Add(KeyValue("D"), MakeRecord(kTable, "D")).status);
  ASSERT_EQ(IndexStatus::kOk, cat->Rewrite(2, MakeRecord(kTable, "D", "again")).status);
  ASSERT_EQ(IndexStatus::kOk, cat->ChangeKey(KeyValue("D"), 2, KeyValue("E"), MakeRecord(kTable, "E")).status);
  ASSERT_EQ(IndexStatus::kOk, cat->Delete(KeyValue("M"), 1).status);
  EXPECT_EQ(std::nullopt, files.LockHeld("KORVANT.LCK"));
  EXPECT_GT(files.WriteCount(), 10);
  EXPECT_EQ(std::vector<std::string>{}, ChangesOutsideTheSaveLock(files.Log()));
}

// The open's own writes: a stopped step's renames, then repairs (the map
// of the new files counts one record too many).
TEST(SaveLock, TheOpensRenamesAndRepairsAreMadeUnderIt) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("NEW"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "OLD"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
  files.SetBytes("KORVANT.ISI.NEW", NodeBytes(0, 0, "NEW"));
  files.SetBytes("KORVANT.MAP.NEW", MapBytes(1, 1, 2));
  files.SetBytes("KORVANT.INT", "KORVANT REBUILD\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen opened = Catalogue::Open(files, kTable, cat);
  ASSERT_TRUE(opened.status.ok());
  EXPECT_EQ("A rebuild that had been stopped was finished\nThe record count was 2 and is now 1", opened.warning);
  EXPECT_EQ(MapBytes(1, 1, 1), files.Bytes("KORVANT.MAP"));
  EXPECT_EQ(std::nullopt, files.LockHeld("KORVANT.LCK"));
  EXPECT_EQ(std::vector<std::string>{}, ChangesOutsideTheSaveLock(files.Log()));
  EXPECT_NE(files.Log().end(), std::find(files.Log().begin(), files.Log().end(), "rename KORVANT.ISI.NEW KORVANT.ISI"));
}

// A link, or anything but a regular file, under the lock's name: the open
// says so and writes nothing.
TEST(SaveLock, ALockFileThatCannotBeUsedStopsTheOpenBeforeAnyWrite) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("A"));
  ASSERT_TRUE(files.MakeFolder("KORVANT.LCK"));
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen opened = Catalogue::Open(files, kTable, cat);
  EXPECT_EQ("KORVANT.LCK: not a regular file (a pipe, a device or a folder)", opened.status.ForStderr());
  EXPECT_EQ(0, files.WriteCount());
  EXPECT_FALSE(files.Has("KORVANT.ISI"));
}

}  // namespace
}  // namespace korvant::testing
