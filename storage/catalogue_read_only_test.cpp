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

TEST(CatalogueReadOnly, ARunningProgramShutsTheReaderOut) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("Alpha"));
  files.LockByOtherProcess("KORVANT.DAT");
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat;
  CatalogueOpen opened = Catalogue::OpenReadOnly(files, table, cat);
  EXPECT_EQ(Status::Kind::kInUse, opened.status.kind());
  EXPECT_EQ(nullptr, cat);
}

}  // namespace
}  // namespace korvant
