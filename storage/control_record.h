// The control record: record 1 of KORVANT.MAP, 56 bytes. Root, highest and
// live as 16-bit signed integers, least significant byte first, then 50
// reserved bytes that are never interpreted, only written back as read.
// Format: doc/files.md, "KORVANT.MAP".
#pragma once

#include <array>
#include <cstdint>

#include "platform/files.h"

namespace korvant {

inline constexpr int kMapRecordLength = 56;
inline constexpr int kReservedLength = kMapRecordLength - 6;

struct ControlRecord {
  int16_t root = 0;     // 0: the index is empty
  int16_t highest = 0;  // highest record number = nodes created so far
  int16_t live = 0;     // live record count
};

using ReservedBytes = std::array<uint8_t, kReservedLength>;
using ControlRecordBytes = std::array<uint8_t, kMapRecordLength>;

ControlRecordBytes EncodeControlRecord(const ControlRecord& control, const ReservedBytes& reserved);
ControlRecord DecodeControlRecord(const ControlRecordBytes& bytes, ReservedBytes& reserved);

// Reads record 1 of the map file; bytes beyond the end of the file read as
// zeros, so a missing or short record decodes as far as it goes.
ControlRecord ReadControlRecord(File& map, ReservedBytes& reserved);
// Writes record 1 of the map file (no sync).
void WriteControlRecord(File& map, const ControlRecord& control, const ReservedBytes& reserved);

}  // namespace korvant
