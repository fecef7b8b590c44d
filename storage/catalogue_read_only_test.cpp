// A catalogue opened for reading: the repairs at open and any save happen in
// memory, the files on disk stay as they were, and a running program's lock
// shuts the reader out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/index.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using testing::MapBytes;
using testing::NodeBytes;
using testing::RecordBytes;

TEST(CatalogueReadOnly, RepairsAndSavesStayInMemory) {
  MemoryFiles files;
  // Two records and their nodes, but no map file: the open must mend the
  // control record (root, counts) to read them.
  const std::string data = RecordBytes("Alpha") + RecordBytes("Beta");
  const std::string index = NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta");
  files.SetBytes("KORVANT.DAT", data);
  files.SetBytes("KORVANT.ISI", index);

  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  CatalogueOpen opened = Catalogue::OpenReadOnly(files, table, cat);
  ASSERT_TRUE(opened.status.ok()) << opened.status.ForStderr();
  ASSERT_NE(nullptr, cat);
  EXPECT_FALSE(opened.warning.empty());
  EXPECT_EQ(2, cat->LiveCount());
  EXPECT_TRUE(cat->Find(KeyValue("Beta")).found);

  RecordBuffer record(table);
  record.Bytes().assign(206, ' ');
  StoreResult added = cat->Add(KeyValue("Gamma"), record);
  ASSERT_EQ(IndexStatus::kOk, added.status);
  EXPECT_EQ(3, cat->LiveCount());

  EXPECT_EQ(data, files.Bytes("KORVANT.DAT"));
  EXPECT_EQ(index, files.Bytes("KORVANT.ISI"));
  EXPECT_FALSE(files.Has("KORVANT.MAP"));
  EXPECT_EQ(0, files.WriteCount());
}

TEST(CatalogueReadOnly, AnEmptyFolderStaysEmpty) {
  MemoryFiles files;
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  ASSERT_TRUE(Catalogue::OpenReadOnly(files, table, cat).status.ok());
  EXPECT_EQ(0, cat->LiveCount());
  cat.reset();
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"}) EXPECT_FALSE(files.Has(name)) << name;
}

// The program holds the data file's lock from its open to its end; a
// reader runs beside it, holding the save lock shared only while it reads
// the files, and lets it go before it returns.
TEST(CatalogueReadOnly, AReaderRunsBesideTheProgramAndLetsTheSaveLockGo) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("Alpha"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "Alpha"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
  files.LockByOtherProcess("KORVANT.DAT");
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  CatalogueOpen opened = Catalogue::OpenReadOnly(files, table, cat);
  ASSERT_TRUE(opened.status.ok()) << opened.status.ForStderr();
  EXPECT_TRUE(cat->Find(KeyValue("Alpha")).found);
  EXPECT_EQ(std::nullopt, files.LockHeld("KORVANT.LCK"));
  EXPECT_EQ((std::vector<std::string>{"lock shared KORVANT.LCK", "unlock KORVANT.LCK"}), files.Log());
  // Everything was read into memory: the files may go, the reader reads on.
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI", "KORVANT.MAP"}) files.SetBytes(name, "");
  RecordBuffer record(table);
  cat->Data().Read(1, record);
  EXPECT_EQ(RecordBytes("Alpha"), record.Text());
}

// Where the save lock's file cannot be made (a folder that cannot be
// written), a reader takes the data file's lock shared instead, and a
// running program shuts it out as before.
TEST(CatalogueReadOnly, WithoutTheSaveLocksFileARunningProgramShutsTheReaderOut) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("Alpha"));
  files.FailOpen("KORVANT.LCK");
  files.LockByOtherProcess("KORVANT.DAT");
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  CatalogueOpen opened = Catalogue::OpenReadOnly(files, table, cat);
  EXPECT_EQ(Status::Kind::kInUse, opened.status.kind());
  EXPECT_EQ(nullptr, cat);
}

}  // namespace
}  // namespace korvant
