#include "sort/sort_job.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/bytes.h"
#include "core/coding.h"
#include "core/number.h"

namespace korvant {
namespace {

constexpr int kCommandLines = 5;
// Bigger numbers are no record layout; refusing them keeps offset + length
// and the record count arithmetic far from overflow.
constexpr int64_t kMaxNumber = std::numeric_limits<int32_t>::max();

std::string LineError(int line, const std::string& what) {
  return std::string(kSortCommandFileName) + " line " + std::to_string(line) + ": " + what;
}

// A whole number with blanks around it and an optional sign, as the report
// program writes it (" 206 ", "-5 "). Empty error when it reads.
std::string ReadWholeNumber(std::string_view line, int line_number, const std::string& name, int64_t& value) {
  std::string_view text = TrimBlanks(line);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return LineError(line_number, name + " is not a number");
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return LineError(line_number, name + " is not a number");
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kMaxNumber) {
      return LineError(line_number, name + " is too large");
    }
  }
  value = negative ? -magnitude : magnitude;
  return {};
}

// The data file must lie in the current folder: QSORT reads what the
// command file names, so a path there must not lead it elsewhere.
std::string CheckDataFileName(std::string_view name) {
  if (name.empty()) return LineError(1, "no data file name");
  bool unsafe = name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
                name.find("..") != std::string_view::npos || name == ".";
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) unsafe = true;
  }
  if (unsafe) {
    return LineError(1, "data file name \"" + Printable(name) + "\" is not a plain file name in this folder");
  }
  return {};
}

bool IsDeleted(const char* record, size_t length) {
  const std::span<const uint8_t> bytes = AsBytes(std::string_view(record, length));
  return AllZero(bytes.data(), bytes.size());
}

}  // namespace

std::string Printable(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

CommandFileResult ParseCommandFile(std::string_view bytes) {
  CommandFileResult result;
  std::vector<std::string_view> lines;
  bool last_line_ended = true;
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (end == std::string_view::npos) {
      last_line_ended = false;
      bytes = {};
    } else {
      bytes.remove_prefix(end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    lines.push_back(line);
  }
  if (lines.size() != kCommandLines) {
    result.error = std::string(kSortCommandFileName) + ": " + std::to_string(lines.size()) + " lines, expected 5";
    return result;
  }
  // A last line without its line end may be a file cut short: " 8" could
  // be the start of " 80 ".
  if (!last_line_ended) {
    result.error = LineError(kCommandLines, "no line end");
    return result;
  }

  SortJob& job = result.job;
  if (std::string e = CheckDataFileName(lines[0]); !e.empty()) {
    result.error = e;
    return result;
  }
  job.data_file_name = std::string(lines[0]);

  if (std::string e = ReadWholeNumber(lines[1], 2, "record length", job.record_length); !e.empty()) {
    result.error = e;
    return result;
  }
  if (job.record_length < 1) {
    result.error = LineError(2, "record length is below 1");
    return result;
  }

  std::string_view type = TrimBlanks(lines[2]);
  if (type == "A") {
    job.type = SortType::kText;
  } else if (type == "N") {
    job.type = SortType::kNumber;
  } else {
    result.error = LineError(3, "sort type \"" + Printable(lines[2]) + "\" is not A or N");
    return result;
  }

  if (std::string e = ReadWholeNumber(lines[3], 4, "field length", job.field_length); !e.empty()) {
    result.error = e;
    return result;
  }
  if (job.field_length < 1) {
    result.error = LineError(4, "field length is below 1");
    return result;
  }

  if (std::string e = ReadWholeNumber(lines[4], 5, "field offset", job.field_offset); !e.empty()) {
    result.error = e;
    return result;
  }
  if (job.field_offset < 0) {
    result.error = LineError(5, "field offset is negative");
    return result;
  }
  if (job.field_offset + job.field_length > job.record_length) {
    result.error = LineError(5, "field at offset " + std::to_string(job.field_offset) + " of length " +
                                    std::to_string(job.field_length) + " lies outside the record of " +
                                    std::to_string(job.record_length) + " bytes");
    return result;
  }
  return result;
}

Status CheckDataSize(uint64_t size, const SortJob& job) {
  if (job.record_length < 1) return {};  // no record to count (SortRecords refuses the job)
  const uint64_t record_length = static_cast<uint64_t>(job.record_length);
  if (size / record_length > kMaxListedRecords) {
    return Status::TooLarge(Printable(job.data_file_name),
                            std::to_string(size / record_length) + " records, more than the " +
                                std::to_string(kMaxListedRecords) + " a sorted list can hold");
  }
  return {};
}

std::string PartRecordNote(uint64_t size, const SortJob& job) {
  if (job.record_length < 1) return {};
  const uint64_t part = size % static_cast<uint64_t>(job.record_length);
  if (part == 0) return {};
  return Printable(job.data_file_name) + " ends in a part record of " + std::to_string(part) + " bytes: it is ignored";
}

SortResult SortRecords(const std::string& data_bytes, const SortJob& job) {
  SortResult result;
  // ParseCommandFile never lets such a job through; a job built by hand
  // gets an answer rather than a division by zero or a read out of bounds.
  if (job.record_length < 1 || job.field_length < 1 || job.field_offset < 0 ||
      job.field_offset + job.field_length > job.record_length) {
    result.error = "the sort field does not lie inside the record";
    return result;
  }
  result.error = CheckDataSize(data_bytes.size(), job).ForStderr();
  if (!result.ok()) return result;
  result.note = PartRecordNote(data_bytes.size(), job);

  const size_t record_length = static_cast<size_t>(job.record_length);
  const size_t field_length = static_cast<size_t>(job.field_length);
  const size_t count = data_bytes.size() / record_length;
  auto record = [&](size_t number) {  // number from 1
    return data_bytes.data() + (number - 1) * record_length;
  };
  auto field = [&](size_t number) { return record(number) + job.field_offset; };

  std::vector<int16_t>& list = result.record_numbers;
  for (size_t number = 1; number <= count; ++number) {
    if (!IsDeleted(record(number), record_length)) {
      list.push_back(static_cast<int16_t>(number));
    }
  }

  // stable_sort over the ascending record numbers keeps ties in
  // record-number order.
  if (job.type == SortType::kText) {
    std::stable_sort(list.begin(), list.end(),
                     [&](int16_t a, int16_t b) { return std::memcmp(field(a), field(b), field_length) < 0; });
  } else {
    struct Keyed {
      double value;
      int16_t number;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (int16_t number : list) {
      // The report program's own reading, so that the sorted order agrees
      // with its comparisons of the same field.
      keyed.push_back({ReadNumberWithExponent({field(number), field_length}), number});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.value < b.value; });
    for (size_t i = 0; i < keyed.size(); ++i) list[i] = keyed[i].number;
  }
  return result;
}

std::string EncodeList(const std::vector<int16_t>& record_numbers) {
  std::string bytes(record_numbers.size() * 2, '\0');
  uint8_t* out = AsBytes(bytes).data();
  for (int16_t number : record_numbers) {
    EncodeInt16(out, number);
    out += 2;
  }
  return bytes;
}

}  // namespace korvant
