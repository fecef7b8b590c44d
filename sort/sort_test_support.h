// Data files for the sort tests, of catalogue records built by
// tests/support/catalogue_bytes.h: Program at bytes 0-24, Amount at 80-85,
// blanks elsewhere.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/catalogue_bytes.h"

namespace korvant::testing {

inline constexpr int kRecordLength = 206;
inline constexpr int kProgramOffset = 0;
inline constexpr int kProgramLength = 25;
inline constexpr int kAmountOffset = 80;
inline constexpr int kAmountLength = 6;

// A live record; `amount` is the stored text of the Amount field.
inline std::string CatalogueRecord(std::string_view program, std::string_view amount = "  0.00") {
  RecordFields fields;
  fields.program = program;
  fields.amount = amount;
  return RecordBytes(fields);
}

inline std::string DataFile(std::initializer_list<std::string> records) {
  std::string bytes;
  for (const std::string& r : records) bytes += r;
  return bytes;
}

// QUIKSORT.CMD as the report program writes it.
inline std::string CommandFile(std::string_view data_file, int record_length, char type, int field_length,
                               int field_offset) {
  auto number = [](int n) { return " " + std::to_string(n) + " \r\n"; };
  return std::string(data_file) + "\r\n" + number(record_length) + type + "\r\n" + number(field_length) +
         number(field_offset);
}

}  // namespace korvant::testing
