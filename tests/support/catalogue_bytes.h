// Byte images of the catalogue files built by hand from their layout
// (doc/files.md), for tests of every program that reads them: they use none
// of the code under test, so a fault in the program's own coding cannot
// hide in them.
#pragma once

#include <string>
#include <string_view>

namespace korvant::testing {

namespace bytes_detail {
inline std::string Fit(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}
}  // namespace bytes_detail

// 16-bit signed, least significant byte first.
inline std::string Le16(int v) {
  const unsigned u = static_cast<unsigned>(v) & 0xFFFFu;
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// The fields of a data record; each text is padded with blanks or cut to
// its field's width when the record is built.
struct RecordFields {
  std::string program, type, disk, location, date, amount, other;
  std::string marks;  // the nine one-byte mark fields
  std::string remarks;
};

// The 206-byte data record: Program 0-24, Type 25-42, Disk # 43-48,
// Location 49-71, Date 72-79, Amount 80-85, Other 86-133, marks 134-142,
// Remarks 143-205.
inline std::string RecordBytes(const RecordFields& r) {
  using bytes_detail::Fit;
  return Fit(r.program, 25) + Fit(r.type, 18) + Fit(r.disk, 6) + Fit(r.location, 23) + Fit(r.date, 8) +
         Fit(r.amount, 6) + Fit(r.other, 48) + Fit(r.marks, 9) + Fit(r.remarks, 63);
}

// A record whose Program is `key` and whose Remarks are `remarks`; every
// other byte a blank.
inline std::string RecordBytes(std::string_view key, std::string_view remarks = "") {
  RecordFields fields;
  fields.program = key;
  fields.remarks = remarks;
  return RecordBytes(fields);
}

// A deleted record: 206 zero bytes.
inline std::string DeletedRecordBytes() { return std::string(206, '\0'); }

// A 30-byte index node: left, right, key blank-padded to 25, status.
inline std::string NodeBytes(int left, int right, std::string_view key, char status = 'A') {
  return Le16(left) + Le16(right) + bytes_detail::Fit(key, 25) + std::string(1, status);
}

// The 56-byte control record of the map file: root, highest, live and 50
// reserved bytes.
inline std::string MapBytes(int root, int highest, int live, const std::string& reserved = std::string(50, '\0')) {
  return Le16(root) + Le16(highest) + Le16(live) + reserved;
}

}  // namespace korvant::testing
