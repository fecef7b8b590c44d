#include "storage/data_file.h"

#include <algorithm>

namespace korvant {

DataOpenStatus DataFile::Open(Files& files, const std::string& name, int record_length,
                              std::unique_ptr<DataFile>& out, std::string& message) {
  OpenResult r = files.Open(name, OpenMode::kReadWrite, /*lock=*/true);
  switch (r.status) {
    case OpenStatus::kOk:
      out.reset(new DataFile(std::move(r.file), name, record_length));
      message.clear();
      return DataOpenStatus::kOk;
    case OpenStatus::kLocked:
      message = "The catalogue in this folder is in use by another copy of the program";
      return DataOpenStatus::kInUse;
    default:
      message = name + ": " + r.message;
      return DataOpenStatus::kFailed;
  }
}

void DataFile::Read(int n, RecordBuffer& buffer) {
  std::vector<uint8_t>& bytes = buffer.Bytes();
  const int64_t offset = static_cast<int64_t>(n - 1) * record_length_;
  const size_t got = file_->ReadAt(offset, std::span<uint8_t>(bytes.data(), bytes.size()));
  // Past the end the record reads as deleted.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), uint8_t{0});
}

void DataFile::ReadRun(int n, std::span<uint8_t> bytes) {
  const int64_t offset = static_cast<int64_t>(n - 1) * record_length_;
  const size_t got = file_->ReadAt(offset, bytes);
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), uint8_t{0});
}

void DataFile::Write(int n, const RecordBuffer& buffer) {
  const std::vector<uint8_t>& bytes = buffer.Bytes();
  const int64_t offset = static_cast<int64_t>(n - 1) * record_length_;
  file_->WriteAt(offset, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

void DataFile::WriteDeleted(int n) {
  const std::vector<uint8_t> zeros(static_cast<size_t>(record_length_), 0);
  file_->WriteAt(static_cast<int64_t>(n - 1) * record_length_, std::span<const uint8_t>(zeros.data(), zeros.size()));
}

int64_t DataFile::ByteLength() { return file_->Length(); }

int64_t DataFile::RecordPlaces() { return file_->Length() / record_length_; }

void DataFile::Sync() { file_->Sync(); }

}  // namespace korvant
