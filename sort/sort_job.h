// The sort job of QSORT.EXE, free of any file access: reading the command
// file QUIKSORT.CMD, sorting the records of the data file it names, and the
// bytes of the sorted list SRTDLIST.QP3. sort_run.h puts them together with
// the files; the tests call these directly on bytes.
//
// The formats of QUIKSORT.CMD and SRTDLIST.QP3: doc/files.md, "The sort exchange".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sort_exchange.h"
#include "platform/status.h"

namespace korvant {

enum class SortType {
  kText,    // "A": by unsigned byte value
  kNumber,  // "N": by the decimal reading of the field's text
};

struct SortJob {
  std::string data_file_name;
  int64_t record_length = 0;
  SortType type = SortType::kText;
  int64_t field_length = 0;
  int64_t field_offset = 0;
};

// Errors are one line without the program's name, e.g.
// "QUIKSORT.CMD line 4: field length is not a number".
struct CommandFileResult {
  SortJob job;
  std::string error;  // empty when the command file is sound
  bool ok() const { return error.empty(); }
};

struct SortResult {
  std::vector<int16_t> record_numbers;
  std::string note;  // a part record at the end, ignored (as the catalogue does)
  std::string error;
  bool ok() const { return error.empty(); }
};

CommandFileResult ParseCommandFile(std::string_view bytes);

// Ok when a data file of `size` bytes can be sorted under `job`: no more
// whole records than the list can hold (else kTooLarge).
Status CheckDataSize(uint64_t size, const SortJob& job);

// Bytes after the last whole record are no record, as the catalogue reads
// the file: what is said about them (empty when there are none).
std::string PartRecordNote(uint64_t size, const SortJob& job);

// The live records of `data_bytes` in ascending order of the sort field;
// records with equal fields keep their record-number order. A part record
// at the end is left out, with a note.
SortResult SortRecords(const std::string& data_bytes, const SortJob& job);

// The bytes of SRTDLIST.QP3 for these record numbers.
std::string EncodeList(const std::vector<int16_t>& record_numbers);

// `text` with control characters and bytes above 126 shown as \xNN, so that
// a hostile name cannot play with the terminal when it is reported.
std::string Printable(std::string_view text);

}  // namespace korvant
