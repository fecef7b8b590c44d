/*
 * Converts the control record between its three counters and its 56 bytes, and reads or writes it
 * at the start of the map file. The reserved bytes travel beside the counters: a caller keeps the
 * array filled by a read and passes it to the next write, or they are lost.
 */
#include "storage/control_record.h"

#include <algorithm>

#include "core/coding.h"

namespace korvant {

ControlRecordBytes EncodeControlRecord(const ControlRecord& control, const ReservedBytes& reserved) {
  ControlRecordBytes bytes{};
  EncodeInt16(bytes.data(), control.root);
  EncodeInt16(bytes.data() + 2, control.highest);
  EncodeInt16(bytes.data() + 4, control.live);
  std::copy(reserved.begin(), reserved.end(), bytes.begin() + 6);
  return bytes;
}

ControlRecord DecodeControlRecord(const ControlRecordBytes& bytes, ReservedBytes& reserved) {
  ControlRecord control;
  control.root = DecodeInt16(bytes.data());
  control.highest = DecodeInt16(bytes.data() + 2);
  control.live = DecodeInt16(bytes.data() + 4);
  std::copy(bytes.begin() + 6, bytes.end(), reserved.begin());
  return control;
}

ControlRecord ReadControlRecord(File& map, ReservedBytes& reserved) {
  ControlRecordBytes bytes{};
  // ReadAt may stop short and its count is not used, so the array is zeroed beforehand.
  map.ReadAt(0, std::span<uint8_t>(bytes.data(), bytes.size()));
  return DecodeControlRecord(bytes, reserved);
}

void WriteControlRecord(File& map, const ControlRecord& control, const ReservedBytes& reserved) {
  const ControlRecordBytes bytes = EncodeControlRecord(control, reserved);
  map.WriteAt(0, std::span<const uint8_t>(bytes.data(), bytes.size()));
}

}  // namespace korvant
