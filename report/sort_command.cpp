/*
 * Writes the sort request as text lines and turns the list that comes back into record numbers.
 */
#include "report/sort_command.h"

#include <cstdint>

#include "core/coding.h"
#include "screen/number_format.h"

namespace korvant {

std::string SortCommandText(const FieldTable& table, int field, const std::string& data_file_name) {
  const FieldRow& row = table.Row(field);
  std::string text;
  text += data_file_name + "\r\n";
  text += NumberText(table.RecordLength()) + "\r\n";
  text += std::string(1, static_cast<char>(row.type)) + "\r\n";
  text += NumberText(row.length) + "\r\n";
  text += NumberText(table.SortOffset(field)) + "\r\n";
  return text;
}

std::vector<int> ReadSortedList(File& list) {
  // Integer division drops an odd last byte: 7 bytes give 3 entries, and an empty list gives none.
  const int64_t entries = list.Length() / kSortedListEntryLength;
  std::vector<uint8_t> bytes(static_cast<size_t>(entries * kSortedListEntryLength));
  const size_t got = list.ReadAt(0, bytes);
  if (got != bytes.size()) {
    // Counts from 1 and names the first incomplete entry: 5 bytes read give 5 / 2 + 1 = 3.
    const size_t missing = got / kSortedListEntryLength + 1;
    throw FileError(kSortedListName, "entry " + std::to_string(missing) + " cannot be read");
  }
  std::vector<int> records(static_cast<size_t>(entries));
  // Numbers are passed on without a range check.
  for (size_t i = 0; i < records.size(); ++i) records[i] = DecodeInt16(bytes.data() + i * kSortedListEntryLength);
  return records;
}

}  // namespace korvant
