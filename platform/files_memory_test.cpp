// The power-cut model of MemoryFiles, which the write-order tests rely on:
// only synced bytes survive; the folder's entries are durable at once.
#include <gtest/gtest.h>

#include "platform/files_memory.h"

namespace korvant {
namespace {

void Write(File& file, int64_t offset, std::string_view text) {
  file.WriteAt(offset, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(MemoryFilesPowerCut, KeepsEachFileAsItWasLastSynced) {
  MemoryFiles files;
  files.SetBytes("OLD", "on disk");
  {
    OpenResult a = files.Open("A", OpenMode::kReadWrite);
    OpenResult old = files.Open("OLD", OpenMode::kReadWrite);
    Write(*a.file, 0, "synced");
    a.file->Sync();
    Write(*a.file, 6, " and lost");  // extends the file, never synced
    Write(*old.file, 0, "changed");  // never synced
    OpenResult fresh = files.Open("NEW", OpenMode::kReadWrite);
    Write(*fresh.file, 0, "never synced");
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
    OpenResult t = files.Open("LIST", OpenMode::kTruncate);
    EXPECT_EQ("", files.Bytes("LIST"));
  }
  files.SetBytes("TEMP", "");
  {
    OpenResult temp = files.Open("TEMP", OpenMode::kReadWrite);
    Write(*temp.file, 0, "new list");
    temp.file->Sync();
  }
  files.Rename("TEMP", "DONE");
  files.LoseUnsyncedWrites();
  EXPECT_EQ("old list", files.Bytes("LIST"));
  EXPECT_FALSE(files.Has("TEMP"));
  EXPECT_EQ("new list", files.Bytes("DONE"));
}

TEST(MemoryFilesPowerCut, TheCrashingWriteDropsWhatWasNotSynced) {
  for (const MemoryFiles::Crash kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
    MemoryFiles files;
    OpenResult a = files.Open("A", OpenMode::kReadWrite);
    Write(*a.file, 0, "one");
    a.file->Sync();
    files.CrashAfterWrites(1, kind);
    Write(*a.file, 3, " two");
    EXPECT_THROW(Write(*a.file, 7, " three"), SimulatedCrash);
    EXPECT_EQ(kind == MemoryFiles::Crash::kPowerCut ? "one" : "one two", files.Bytes("A"));
    EXPECT_EQ(2, files.WriteCount());
  }
}

}  // namespace
}  // namespace korvant
