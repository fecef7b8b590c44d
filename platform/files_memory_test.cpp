// The power-cut model of MemoryFiles, which the write-order tests rely on:
// only synced bytes survive; the folder's entries are durable at once.
#include <gtest/gtest.h>

#include "core/bytes.h"
#include "platform/files_memory.h"

namespace korvant {
namespace {

void Write(File& file, int64_t offset, std::string_view text) { file.WriteAt(offset, AsBytes(text)); }

std::unique_ptr<File> OpenOrFail(MemoryFiles& files, const std::string& name, OpenMode mode) {
  std::unique_ptr<File> file;
  const Status opened = files.Open(name, mode, file);
  EXPECT_TRUE(opened.ok()) << opened.ForStderr();
  return file;
}

TEST(MemoryFilesPowerCut, KeepsEachFileAsItWasLastSynced) {
  MemoryFiles files;
  files.SetBytes("OLD", "on disk");
  {
    std::unique_ptr<File> a = OpenOrFail(files, "A", OpenMode::kReadWrite);
    std::unique_ptr<File> old = OpenOrFail(files, "OLD", OpenMode::kReadWrite);
    Write(*a, 0, "synced");
    a->Sync();
    Write(*a, 6, " and lost");  // extends the file, never synced
    Write(*old, 0, "changed");  // never synced
    std::unique_ptr<File> fresh = OpenOrFail(files, "NEW", OpenMode::kReadWrite);
    Write(*fresh, 0, "never synced");
  }
  files.LoseUnsyncedWrites();
  EXPECT_EQ("synced", files.Bytes("A"));
  EXPECT_EQ("on disk", files.Bytes("OLD"));
  EXPECT_TRUE(files.Has("NEW"));  // the creation is kept, its bytes are not
  EXPECT_EQ("", files.Bytes("NEW"));
}

TEST(MemoryFilesPowerCut, TruncationIsLostAndRenameIsKept) {
  MemoryFiles files;
  files.SetBytes("LIST", "old list");
  {
    std::unique_ptr<File> t = OpenOrFail(files, "LIST", OpenMode::kTruncate);
    EXPECT_EQ("", files.Bytes("LIST"));
  }
  files.SetBytes("TEMP", "");
  {
    std::unique_ptr<File> temp = OpenOrFail(files, "TEMP", OpenMode::kReadWrite);
    Write(*temp, 0, "new list");
    temp->Sync();
  }
  ASSERT_TRUE(files.Rename("TEMP", "DONE").ok());
  files.LoseUnsyncedWrites();
  EXPECT_EQ("old list", files.Bytes("LIST"));
  EXPECT_FALSE(files.Has("TEMP"));
  EXPECT_EQ("new list", files.Bytes("DONE"));
}

TEST(MemoryFilesPowerCut, TheCrashingWriteDropsWhatWasNotSynced) {
  for (const MemoryFiles::Crash kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
    MemoryFiles files;
    std::unique_ptr<File> a = OpenOrFail(files, "A", OpenMode::kReadWrite);
    Write(*a, 0, "one");
    a->Sync();
    files.CrashAfterWrites(1, kind);
    Write(*a, 3, " two");
    EXPECT_THROW(Write(*a, 7, " three"), SimulatedCrash);
    EXPECT_EQ(kind == MemoryFiles::Crash::kPowerCut ? "one" : "one two", files.Bytes("A"));
    EXPECT_EQ(2, files.WriteCount());
  }
}

// The crash just after a rename or link: the name change stands (the
// folder's entries are durable at once), and a power cut leaves under the
// new name only the bytes synced before it.
TEST(MemoryFilesPowerCut, ACrashJustAfterARenameKeepsTheRenameAndOnlySyncedBytes) {
  for (const bool link : {false, true}) {
    for (const MemoryFiles::Crash kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
      MemoryFiles files;
      files.SetBytes("LIST", "old list");
      {
        std::unique_ptr<File> temp = OpenOrFail(files, "TEMP", OpenMode::kReadWrite);
        Write(*temp, 0, "synced");
        temp->Sync();
        Write(*temp, 6, " and not");
      }
      files.CrashJustAfterRename(1, kind);
      ASSERT_TRUE(files.Rename("OTHER.OLD", "OTHER").kind() == Status::Kind::kMissing);  // no rename made
      ASSERT_TRUE(files.Rename("LIST", "LIST.OLD").ok());                                // the one let through
      if (link) {
        EXPECT_THROW(files.LinkNew("TEMP", "NEW"), SimulatedCrash);
      } else {
        EXPECT_THROW((void)files.Rename("TEMP", "NEW"), SimulatedCrash);
      }
      EXPECT_TRUE(files.Crashed());
      EXPECT_EQ(kind == MemoryFiles::Crash::kPowerCut ? "synced" : "synced and not", files.Bytes("NEW"));
      EXPECT_EQ(link, files.Has("TEMP"));
      EXPECT_EQ("old list", files.Bytes("LIST.OLD"));
      // Nothing changes after the crash.
      EXPECT_THROW((void)files.Rename("LIST.OLD", "LIST"), SimulatedCrash);
      std::unique_ptr<File> old = OpenOrFail(files, "LIST.OLD", OpenMode::kReadWrite);
      EXPECT_THROW(Write(*old, 0, "x"), SimulatedCrash);
      files.CrashJustAfterRename(-1);
      EXPECT_FALSE(files.Crashed());
      EXPECT_TRUE(files.Rename("LIST.OLD", "LIST").ok());
    }
  }
}

}  // namespace
}  // namespace korvant
