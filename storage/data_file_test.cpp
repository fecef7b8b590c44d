#include "storage/data_file.h"

#include <gtest/gtest.h>

#include "platform/files_memory.h"

namespace korvant {
namespace {

TEST(DataFile, MissingFileIsCreatedEmpty) {
  MemoryFiles files;
  std::unique_ptr<DataFile> data;
  std::string message;
  ASSERT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, data, message));
  EXPECT_TRUE(files.Has(kDataFileName));
  EXPECT_EQ("", files.Bytes(kDataFileName));
  EXPECT_EQ(0, data->RecordPlaces());
  RecordBuffer buffer(FieldTable::BuiltIn());
  data->Read(1, buffer);  // past the end: a deleted record
  EXPECT_TRUE(buffer.IsDeleted());
  EXPECT_EQ(std::string(206, '\0'), buffer.Text());
}

TEST(DataFile, RecordsSitAtTheirNumbersAndDeletedOnesAreZero) {
  MemoryFiles files;
  std::unique_ptr<DataFile> data;
  std::string message;
  ASSERT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, data, message));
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

TEST(DataFile, PartRecordAtTheEndReadsWithZerosAndIsNoPlace) {
  MemoryFiles files;
  files.SetBytes(kDataFileName, std::string(206, 'a') + std::string(94, 'b'));
  std::unique_ptr<DataFile> data;
  std::string message;
  ASSERT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, data, message));
  EXPECT_EQ(1, data->RecordPlaces());
  EXPECT_EQ(300, data->ByteLength());
  RecordBuffer buffer(FieldTable::BuiltIn());
  data->Read(2, buffer);
  EXPECT_EQ(std::string(94, 'b') + std::string(112, '\0'), buffer.Text());
}

TEST(DataFile, SecondOpenIsRefusedAsInUseAndCreatesNothing) {
  MemoryFiles files;
  std::unique_ptr<DataFile> first, second;
  std::string message;
  ASSERT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, first, message));
  EXPECT_EQ(DataOpenStatus::kInUse, DataFile::Open(files, kDataFileName, 206, second, message));
  EXPECT_EQ("The catalogue in this folder is in use by another copy of the program", message);
  EXPECT_EQ(nullptr, second);
  first.reset();  // closing releases the lock
  EXPECT_EQ(DataOpenStatus::kOk, DataFile::Open(files, kDataFileName, 206, second, message));

  MemoryFiles other;
  other.LockByOtherProcess(kDataFileName);
  std::unique_ptr<DataFile> none;
  EXPECT_EQ(DataOpenStatus::kInUse, DataFile::Open(other, kDataFileName, 206, none, message));
  EXPECT_FALSE(other.Has(kDataFileName));
}

TEST(DataFile, OpenFailureCarriesTheSystemsWords) {
  MemoryFiles files;
  files.FailOpen(kDataFileName, "Permission denied");
  std::unique_ptr<DataFile> data;
  std::string message;
  EXPECT_EQ(DataOpenStatus::kFailed, DataFile::Open(files, kDataFileName, 206, data, message));
  EXPECT_EQ("KORVANT.DAT: Permission denied", message);
}

}  // namespace
}  // namespace korvant
