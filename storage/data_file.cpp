/*
 * Maps record numbers to byte offsets in one locked file, record n starting at (n - 1) * record
 * length. RecordBlocks builds on ReadRecords to serve scans from a single reused buffer.
 */
#include "storage/data_file.h"

#include <algorithm>

namespace korvant {

Status DataFile::Open(Files& files, const std::string& name, int record_length, std::unique_ptr<DataFile>& out) {
  std::unique_ptr<File> file;
  // On failure out is left as it was; the DataFile takes over the file, and its lock, only after a
  // successful open.
  if (Status opened = files.Open(name, OpenMode::kReadWrite, file, /*lock=*/true); !opened.ok()) return opened;
  out.reset(new DataFile(std::move(file), name, record_length));
  return {};
}

void DataFile::Read(int n, RecordBuffer& buffer) {
  std::vector<uint8_t>& bytes = buffer.Bytes();
  const int64_t offset = static_cast<int64_t>(n - 1) * record_length_;
  const size_t got = file_->ReadAt(offset, std::span<uint8_t>(bytes.data(), bytes.size()));
  // Past the end the record reads as deleted.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(got), bytes.end(), uint8_t{0});
}

int64_t DataFile::ReadRecords(int64_t first, std::span<uint8_t> bytes) {
  const size_t got = file_->ReadAt((first - 1) * record_length_, bytes);
  // Whole-number division drops a part record: 300 bytes of 206-byte records count as 1.
  return static_cast<int64_t>(got) / record_length_;
}

// The buffer's own size sets how much is written, so it must be exactly one record long or the
// write would not match its place.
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

RecordBlocks::RecordBlocks(DataFile& data, int64_t last, int block_records)
    : data_(data),
      last_(last),
      length_(data.RecordLength()),
      block_records_(std::max(block_records, 1)),
      bytes_(static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(last, 1), block_records_) * length_)) {}

// A new block starts at n itself, so ascending scans read least. With last 10 and blocks of 4,
// Load(9) asks for 2 records. A read overwrites the buffer, so pointers from Record or Data do not
// outlast it.
bool RecordBlocks::Load(int64_t n) {
  if (n < 1 || n > last_) return false;
  if (n >= first_ && n < End()) return true;
  const int64_t wanted = std::min<int64_t>(last_ - n + 1, block_records_);
  first_ = n;
  count_ = data_.ReadRecords(n, std::span<uint8_t>(bytes_.data(), static_cast<size_t>(wanted * length_)));
  return count_ > 0;
}

}  // namespace korvant
