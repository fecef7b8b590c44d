// The overlay reads as the file would read with its writes made, leaves
// the file underneath as it was, and reads no more of it than is asked.
#include "platform/files_overlay.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/bytes.h"
#include "platform/files_memory.h"

namespace korvant {
namespace {

std::string ReadAll(File& file) {
  std::string bytes(static_cast<size_t>(file.Length()) + 7, '?');
  const size_t got = file.ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  bytes.resize(got);
  return bytes;
}

std::string ReadRange(File& file, int64_t offset, size_t n) {
  std::string bytes(n, '?');
  const size_t got = file.ReadAt(offset, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), n));
  bytes.resize(got);
  return bytes;
}

// Seeded writes, over and past the end, emptyings and keeps, on the
// overlay and on a plain copy: every read of the two agrees.
TEST(OverlayFiles, ReadsAsTheFileWithItsWritesMadeAndChangesNothingBeneath) {
  const std::string original = "the bytes on disk, some of them to be written over";
  std::mt19937 random(18);
  for (int trial = 0; trial < 200; ++trial) {
    MemoryFiles disk, model;
    disk.SetBytes("F", original);
    model.SetBytes("F", original);
    OverlayFiles overlay(disk);
    std::unique_ptr<File> over, plain;
    ASSERT_TRUE(overlay.Open("F", OpenMode::kReadWrite, over).ok());
    ASSERT_TRUE(model.Open("F", OpenMode::kReadWrite, plain).ok());
    for (int step = 0; step < 12; ++step) {
      const int what = static_cast<int>(random() % 10);
      if (what == 0) {
        ASSERT_TRUE(overlay.Open("F", OpenMode::kTruncate, over).ok());
        ASSERT_TRUE(model.Open("F", OpenMode::kTruncate, plain).ok());
      } else if (what == 1) {
        const int64_t most = static_cast<int64_t>(random() % 70);
        overlay.KeepAll([&](const std::string&) { return most; });
      } else {
        const int64_t at = static_cast<int64_t>(random() % 70);
        const std::string bytes(1 + random() % 9, static_cast<char>('A' + step));
        over->WriteAt(at, AsBytes(bytes));
        plain->WriteAt(at, AsBytes(bytes));
      }
      ASSERT_EQ(plain->Length(), over->Length()) << trial << "/" << step;
      ASSERT_EQ(ReadAll(*plain), ReadAll(*over)) << trial << "/" << step;
      const int64_t at = static_cast<int64_t>(random() % 80);
      const size_t n = random() % 20;
      ASSERT_EQ(ReadRange(*plain, at, n), ReadRange(*over, at, n)) << trial << "/" << step;
    }
    EXPECT_EQ(original, disk.Bytes("F"));
    EXPECT_EQ(0, disk.WriteCount());
  }
}

// What Keep took stays as it was read, whatever the file beneath becomes
// (a save made once the reader has let the save lock go), and is never read
// from it again; past `most` the file is still read where it is asked.
TEST(OverlayFiles, KeptBytesAreHeldAsTheyWereRead) {
  MemoryFiles disk;
  disk.SetBytes("F", "0123456789abcdef");
  OverlayFiles overlay(disk);
  std::unique_ptr<File> file;
  ASSERT_TRUE(overlay.Open("F", OpenMode::kReadOnly, file).ok());
  file->WriteAt(2, AsBytes("XY"));
  overlay.KeepAll([](const std::string& name) { return name == "F" ? 10 : 0; });
  std::unique_ptr<File> beneath;
  ASSERT_TRUE(disk.Open("F", OpenMode::kReadWrite, beneath).ok());
  beneath->WriteAt(0, AsBytes("################"));
  EXPECT_EQ("01XY456789######", ReadAll(*file));
  EXPECT_EQ(16, file->Length());
  EXPECT_EQ("################", disk.Bytes("F"));
}

// A file missing beneath is an empty one of the overlay's own.
TEST(OverlayFiles, AMissingFileIsAnEmptyOneOfItsOwn) {
  MemoryFiles disk;
  OverlayFiles overlay(disk);
  std::unique_ptr<File> file;
  ASSERT_TRUE(overlay.Open("NEW", OpenMode::kReadWrite, file).ok());
  EXPECT_EQ(0, file->Length());
  file->WriteAt(4, AsBytes("tail"));
  EXPECT_EQ(std::string("\0\0\0\0tail", 8), ReadAll(*file));
  EXPECT_FALSE(disk.Has("NEW"));
}

}  // namespace
}  // namespace korvant
