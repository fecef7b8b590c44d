/*
 * Checks the data file and its block reader on in-memory files: where records land, what a read
 * past the end gives, how the lock refuses a second open, and which records a scan sees. Most
 * tests use 206-byte records to match the built-in field table; the block test uses 5-byte ones so
 * that its contents stay readable.
 */
#include "storage/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/bytes.h"
#include "platform/files_memory.h"

namespace korvant {
namespace {

TEST(DataFile, MissingFileIsCreatedEmpty) {
  MemoryFiles files;
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 206, data).ok());
  EXPECT_TRUE(files.Has(kDataFileName));
  EXPECT_EQ("", files.Bytes(kDataFileName));
  EXPECT_EQ(0, data->RecordPlaces());
  RecordBuffer buffer(FieldTable::BuiltIn());
  data->Read(1, buffer);  // past the end: a deleted record
  EXPECT_TRUE(buffer.IsDeleted());
  EXPECT_EQ(std::string(206, '\0'), buffer.Text());
}

// Records 1 to 3 are filled with a, b and c, so a wrong offset would show as a wrong letter.
// Deleting the middle one proves that both neighbours keep their bytes and that the file does not
// shrink.
TEST(DataFile, RecordsSitAtTheirNumbersAndDeletedOnesAreZero) {
  MemoryFiles files;
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 206, data).ok());
  RecordBuffer buffer(FieldTable::BuiltIn());
  for (int n = 1; n <= 3; ++n) {
    buffer.Bytes().assign(206, static_cast<uint8_t>('a' + n - 1));
    data->Write(n, buffer);
  }
  data->WriteDeleted(2);
  const std::string expected = std::string(206, 'a') + std::string(206, '\0') + std::string(206, 'c');
  EXPECT_EQ(expected, files.Bytes(kDataFileName));
  EXPECT_EQ(3, data->RecordPlaces());
  data->Read(3, buffer);
  EXPECT_EQ(std::string(206, 'c'), buffer.Text());
  data->Read(2, buffer);
  EXPECT_TRUE(buffer.IsDeleted());
}

// 206 + 94 = 300 bytes hold one whole record, so there is 1 place. Reading record 2 still gives
// its 94 bytes, followed by 206 - 94 = 112 zeros.
TEST(DataFile, PartRecordAtTheEndReadsWithZerosAndIsNoPlace) {
  MemoryFiles files;
  files.SetBytes(kDataFileName, std::string(206, 'a') + std::string(94, 'b'));
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 206, data).ok());
  EXPECT_EQ(1, data->RecordPlaces());
  EXPECT_EQ(300, data->ByteLength());
  RecordBuffer buffer(FieldTable::BuiltIn());
  data->Read(2, buffer);
  EXPECT_EQ(std::string(94, 'b') + std::string(112, '\0'), buffer.Text());
}

TEST(DataFile, SecondOpenIsRefusedAsInUseAndCreatesNothing) {
  MemoryFiles files;
  std::unique_ptr<DataFile> first, second;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 206, first).ok());
  const Status refused = DataFile::Open(files, kDataFileName, 206, second);
  EXPECT_EQ(Status::Kind::kInUse, refused.kind());
  EXPECT_EQ("KORVANT.DAT: the catalogue is in use (korvant is running on this folder)", refused.ForStatusLine(75));
  EXPECT_EQ(nullptr, second);
  first.reset();  // closing releases the lock
  EXPECT_TRUE(DataFile::Open(files, kDataFileName, 206, second).ok());

  // Here the lock is held on a name that has no file yet, and the refused open must not leave one
  // behind.
  MemoryFiles other;
  other.LockByOtherProcess(kDataFileName);
  std::unique_ptr<DataFile> none;
  EXPECT_EQ(Status::Kind::kInUse, DataFile::Open(other, kDataFileName, 206, none).kind());
  EXPECT_FALSE(other.Has(kDataFileName));
}

// A failure other than the lock comes back as kSystem, so a caller can tell it from a catalogue in
// use.
TEST(DataFile, OpenFailureCarriesTheSystemsWords) {
  MemoryFiles files;
  files.FailOpen(kDataFileName, "Permission denied");
  std::unique_ptr<DataFile> data;
  const Status refused = DataFile::Open(files, kDataFileName, 206, data);
  EXPECT_EQ(Status::Kind::kSystem, refused.kind());
  EXPECT_EQ("KORVANT.DAT: Permission denied", refused.ForStderr());
}

// The scans' block reading: every record's bytes where a record read would
// put them, whatever the block size, up to `last` and never a part record.
TEST(RecordBlocks, GiveEachRecordsBytesAcrossBlockBoundaries) {
  MemoryFiles files;
  std::string bytes;
  // Record n is four equal letters and a digit, bbbb1 for record 1 and kkkk0 for record 10, so a
  // slip of one byte or one record changes the text.
  for (int n = 1; n <= 10; ++n) bytes += std::string(4, static_cast<char>('a' + n)) + std::to_string(n % 10);
  files.SetBytes(kDataFileName, bytes + "par");  // a part record at the end
  std::unique_ptr<DataFile> data;
  ASSERT_TRUE(DataFile::Open(files, kDataFileName, 5, data).ok());
  ASSERT_EQ(10, data->RecordPlaces());
  // The block sizes cover one record at a time, sizes that do not divide 10, an exact fit and one
  // larger than the file; the values of last fall at, before and past its end.
  for (int block : {1, 3, 4, 10, 64}) {
    for (int64_t last : {int64_t{10}, int64_t{7}, int64_t{12}}) {
      RecordBlocks blocks(*data, last, block);
      int64_t n = 1;
      for (; blocks.Load(n); ++n) {
        EXPECT_EQ(bytes.substr(static_cast<size_t>(n - 1) * 5, 5), std::string(AsText({blocks.Record(n), 5})))
            << "record " << n << ", blocks of " << block << ", last " << last;
        EXPECT_LE(blocks.First(), n);
        EXPECT_LT(n, blocks.End());
      }
      // The loop stops one past the last record served: 8 when last is 7, and 11 for both 10 and
      // 12, because the file ends first.
      EXPECT_EQ(std::min<int64_t>(last, 10) + 1, n) << "blocks of " << block << ", last " << last;
    }
  }
  RecordBlocks blocks(*data, 10, 4);
  // Load(9) holds records 9 and 10, so record 2 lies outside the block and a new one is read from
  // there.
  EXPECT_TRUE(blocks.Load(9));  // going back re-reads
  EXPECT_TRUE(blocks.Load(2));
  EXPECT_EQ(
      "ccc"
      "c2",
      std::string(AsText({blocks.Record(2), 5})));
  EXPECT_FALSE(blocks.Load(0));
}

}  // namespace
}  // namespace korvant
