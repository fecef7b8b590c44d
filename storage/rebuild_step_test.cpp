// A rebuild or an import stopped among its renames: the intent file and the
// new files are there. A writable open makes the remaining renames first,
// under the data file's lock; a reader sees the step as made and renames
// nothing.
#include "storage/rebuild_step.h"

#include <gtest/gtest.h>

#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant::testing {
namespace {

const FieldTable kTable = FieldTable::BuiltIn();

// Old files of one record under OLD; the new ones of a compaction, whose
// data file has already been renamed into place.
void StoppedCompaction(MemoryFiles& files) {
  files.SetBytes("KORVANT.DAT", RecordBytes("NEW"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "OLD"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
  files.SetBytes("KORVANT.ISI.NEW", NodeBytes(0, 0, "NEW"));
  files.SetBytes("KORVANT.MAP.NEW", MapBytes(1, 1, 1, std::string(50, 'r')));
  files.SetBytes("KORVANT.INT", "KORVANT REBUILD\nKORVANT.DAT\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
}

TEST(RebuildStep, AReaderSeesTheStepMadeAndRenamesNothing) {
  MemoryFiles files;
  StoppedCompaction(files);
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen open = Catalogue::OpenReadOnly(files, kTable, cat);
  ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
  EXPECT_EQ("A stopped rebuild is read as finished; the next open finishes it", open.warning);
  EXPECT_TRUE(cat->Find(KeyValue("NEW")).found);
  EXPECT_FALSE(cat->Find(KeyValue("OLD")).found);
  EXPECT_TRUE(files.Has("KORVANT.INT"));
  EXPECT_EQ(NodeBytes(0, 0, "OLD"), files.Bytes("KORVANT.ISI"));
  EXPECT_EQ(0, files.WriteCount());
}

TEST(RebuildStep, TheOpenMakesTheRemainingRenamesFirst) {
  MemoryFiles files;
  StoppedCompaction(files);
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen open = Catalogue::Open(files, kTable, cat);
  ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
  EXPECT_EQ("A rebuild that had been stopped was finished", open.warning);
  EXPECT_TRUE(cat->Find(KeyValue("NEW")).found);
  EXPECT_EQ(NodeBytes(0, 0, "NEW"), files.Bytes("KORVANT.ISI"));
  EXPECT_EQ(MapBytes(1, 1, 1, std::string(50, 'r')), files.Bytes("KORVANT.MAP"));
  for (const char* gone : {"KORVANT.INT", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"}) EXPECT_FALSE(files.Has(gone)) << gone;
  // The lock is on the data file now in place: a second copy is shut out.
  std::unique_ptr<Catalogue> second;
  EXPECT_EQ(Status::Kind::kInUse, Catalogue::Open(files, kTable, second).status.kind());
}

TEST(RebuildStep, WhileTheLockIsHeldNothingIsRenamed) {
  MemoryFiles files;
  StoppedCompaction(files);
  files.LockByOtherProcess("KORVANT.DAT");
  std::unique_ptr<Catalogue> cat;
  EXPECT_EQ(Status::Kind::kInUse, Catalogue::Open(files, kTable, cat).status.kind());
  EXPECT_TRUE(files.Has("KORVANT.INT"));
  EXPECT_TRUE(files.Has("KORVANT.ISI.NEW"));
}

// An import writes all three files new and names its step in the first line.
void StoppedImport(MemoryFiles& files) {
  files.SetBytes("KORVANT.DAT", RecordBytes("OLD"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "OLD"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
  files.SetBytes("KORVANT.DAT.NEW", RecordBytes("OLD") + RecordBytes("NEW"));
  files.SetBytes("KORVANT.ISI.NEW", NodeBytes(2, 0, "OLD") + NodeBytes(0, 0, "NEW"));
  files.SetBytes("KORVANT.MAP.NEW", MapBytes(1, 2, 2));
  files.SetBytes("KORVANT.INT", "KORVANT IMPORT\nKORVANT.DAT\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
}

TEST(ImportStep, TheOpenFinishesItAndSaysSo) {
  MemoryFiles files;
  StoppedImport(files);
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen open = Catalogue::Open(files, kTable, cat);
  ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
  EXPECT_EQ("An import that had been stopped was finished", open.warning);
  EXPECT_EQ(2, cat->LiveCount());
  EXPECT_TRUE(cat->Find(KeyValue("NEW")).found);
  EXPECT_EQ(RecordBytes("OLD") + RecordBytes("NEW"), files.Bytes("KORVANT.DAT"));
  for (const char* gone : {"KORVANT.INT", "KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
    EXPECT_FALSE(files.Has(gone)) << gone;
}

TEST(ImportStep, AReaderSeesItMadeAndRenamesNothing) {
  MemoryFiles files;
  StoppedImport(files);
  std::unique_ptr<Catalogue> cat;
  const CatalogueOpen open = Catalogue::OpenReadOnly(files, kTable, cat);
  ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
  EXPECT_EQ("A stopped import is read as finished; the next open finishes it", open.warning);
  EXPECT_TRUE(cat->Find(KeyValue("NEW")).found);
  EXPECT_EQ(RecordBytes("OLD"), files.Bytes("KORVANT.DAT"));
  EXPECT_TRUE(files.Has("KORVANT.INT"));
  EXPECT_EQ(0, files.WriteCount());
}

TEST(RebuildStep, AnIntentFileNoRebuildWroteIsRefusedAndLeftAlone) {
  for (const std::string& text :
       {std::string("hello\n"), std::string("KORVANT REBUILD\nUSR.SCR\nEND\n"),
        std::string("KORVANT REBUILD\nKORVANT.ISI\nEND"), std::string("KORVANT EXPORT\nKORVANT.ISI\nEND\n")}) {
    MemoryFiles files;
    StoppedCompaction(files);
    files.SetBytes("KORVANT.INT", text);
    std::unique_ptr<Catalogue> cat;
    try {
      Catalogue::Open(files, kTable, cat);
      ADD_FAILURE() << "opened with " << text;
    } catch (const FileError& e) {
      EXPECT_EQ("KORVANT.INT: not an intent file of a rebuild or an import (remove it if you made it)",
                std::string(e.what()));
    }
    EXPECT_EQ(text, files.Bytes("KORVANT.INT"));
    EXPECT_EQ(NodeBytes(0, 0, "OLD"), files.Bytes("KORVANT.ISI"));
  }
}

// A step whose files are not all regular files was not written by a
// rebuild: refused before any rename.
TEST(RebuildStep, AStepNamingAFolderIsRefusedAndNothingIsRenamed) {
  for (const char* folder : {"KORVANT.INT", "KORVANT.MAP.NEW"}) {
    MemoryFiles files;
    StoppedCompaction(files);
    ASSERT_TRUE(files.Remove(folder).ok());
    ASSERT_TRUE(files.MakeFolder(folder));
    std::unique_ptr<Catalogue> cat;
    try {
      Catalogue::Open(files, kTable, cat);
      ADD_FAILURE() << "opened with a folder as " << folder;
    } catch (const FileError& e) {
      EXPECT_EQ(
          std::string(folder) +
              ": not a regular file, so no rebuild or import wrote it: nothing was renamed (remove it if you made it)",
          std::string(e.what()));
    }
    EXPECT_EQ(NodeBytes(0, 0, "OLD"), files.Bytes("KORVANT.ISI"));
    EXPECT_TRUE(files.Has("KORVANT.ISI.NEW"));
  }
}

}  // namespace
}  // namespace korvant::testing
