#include "report/sort_command.h"

#include <cstdint>

#include "screen/number_format.h"
#include "core/coding.h"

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

int ReadSortedListEntry(File& list, int position) {
  uint8_t bytes[kSortedListEntryLength];
  const int64_t offset = static_cast<int64_t>(position - 1) * kSortedListEntryLength;
  if (list.ReadAt(offset, bytes) != kSortedListEntryLength) {
    throw FileError(kSortedListName, "entry " + std::to_string(position) + " cannot be read");
  }
  return DecodeInt16(bytes);
}

}  // namespace korvant
