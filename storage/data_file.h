// The data file KORVANT.DAT: fixed-length records numbered from 1, no
// header; a deleted record is all zero bytes. Format: doc/files.md.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"
#include "core/record_buffer.h"
#include "storage/catalogue_files.h"  // the name the data file is opened under

namespace korvant {

enum class DataOpenStatus { kOk, kInUse, kFailed };

class DataFile {
 public:
  // Opens (creating it empty when missing) with an exclusive lock; kInUse
  // when another copy of the program holds it, and then nothing is created.
  static DataOpenStatus Open(Files& files, const std::string& name, int record_length,
                             std::unique_ptr<DataFile>& out, std::string& message);

  int RecordLength() const { return record_length_; }
  // Loads record n into the buffer; past the end of the file the buffer
  // reads as a deleted record (all zero).
  void Read(int n, RecordBuffer& buffer);
  // Loads the records from n on into `bytes` (a whole number of records) in
  // one read; past the end of the file they read as deleted.
  void ReadRun(int n, std::span<uint8_t> bytes);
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

}  // namespace korvant
