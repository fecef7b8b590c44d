// The data file KORVANT.DAT: fixed-length records numbered from 1, no
// header; a deleted record is all zero bytes. Format: doc/files.md.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/record_buffer.h"
#include "platform/files.h"
#include "storage/catalogue_files.h"  // the name the data file is opened under

namespace korvant {

class DataFile {
 public:
  // Opens (creating it empty when missing) with an exclusive lock; kInUse
  // when another copy of the program holds it, and then nothing is created.
  static Status Open(Files& files, const std::string& name, int record_length, std::unique_ptr<DataFile>& out);

  int RecordLength() const { return record_length_; }
  // Loads record n into the buffer; past the end of the file the buffer
  // reads as a deleted record (all zero).
  void Read(int n, RecordBuffer& buffer);
  // Reads whole records from record `first` on into `bytes` (a multiple of
  // the record length); returns how many whole records it holds, fewer at
  // the end of the file (a part record at the end is not counted).
  int64_t ReadRecords(int64_t first, std::span<uint8_t> bytes);
  void Write(int n, const RecordBuffer& buffer);
  // Writes record n as a deleted record (all zero bytes).
  void WriteDeleted(int n);
  // File length divided by the record length.
  int64_t RecordPlaces();
  // The file length in bytes (a part record at the end included).
  int64_t ByteLength();
  void Sync();
  const std::string& Name() const { return name_; }

 private:
  DataFile(std::unique_ptr<File> file, std::string name, int record_length)
      : file_(std::move(file)), name_(std::move(name)), record_length_(record_length) {}
  std::unique_ptr<File> file_;
  std::string name_;
  int record_length_;
};

// The records of a data file up to `last`, read in large blocks for the scans
// (Search, the report's selection): a record's bytes are looked at where
// they were read, with no read and no allocation per record.
class RecordBlocks {
 public:
  static constexpr int kBlockRecords = 2048;  // about 420 KB of 206-byte records
  RecordBlocks(DataFile& data, int64_t last, int block_records = kBlockRecords);
  // Makes the block holding record n (1 <= n) current, reading it when it is
  // not; false when n is past `last` or past the end of the file.
  bool Load(int64_t n);
  int64_t First() const { return first_; }  // the current block: records First() to End() - 1
  int64_t End() const { return first_ + count_; }
  const uint8_t* Record(int64_t n) const { return bytes_.data() + (n - first_) * length_; }
  const uint8_t* Data() const { return bytes_.data(); }

 private:
  DataFile& data_;
  int64_t last_;
  int64_t length_;
  int block_records_;
  std::vector<uint8_t> bytes_;
  int64_t first_ = 1;
  int64_t count_ = 0;
};

}  // namespace korvant
