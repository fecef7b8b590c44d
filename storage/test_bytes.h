// Byte images of the three catalogue files built by hand from their layout
// (doc/files.md), for the index tests: they do not use the code under test.
#pragma once

#include <string>

namespace korvant::testing {

// 16-bit signed, least significant byte first.
inline std::string Le16(int v) {
  const unsigned u = static_cast<unsigned>(v) & 0xFFFFu;
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

// A 30-byte index node: left, right, key blank-padded to 25, status.
inline std::string NodeBytes(int left, int right, const std::string& key, char status = 'A') {
  std::string k = key.substr(0, 25);
  k.append(25 - k.size(), ' ');
  return Le16(left) + Le16(right) + k + std::string(1, status);
}

// The 56-byte control record: root, highest, live and 50 reserved bytes.
inline std::string MapBytes(int root, int highest, int live, const std::string& reserved = std::string(50, '\0')) {
  return Le16(root) + Le16(highest) + Le16(live) + reserved;
}

// A 206-byte data record whose Program is `key` and whose Remarks (bytes
// 143-205) are `remarks`; every other byte a blank.
inline std::string RecordBytes(const std::string& key, const std::string& remarks = "") {
  std::string r = key.substr(0, 25);
  r.append(25 - r.size(), ' ');
  r.append(143 - 25, ' ');
  r += remarks.substr(0, 63);
  r.append(206 - r.size(), ' ');
  return r;
}

inline std::string DeletedRecordBytes() { return std::string(206, '\0'); }

}  // namespace korvant::testing
