// The key index: an unbalanced binary search tree of 25-byte key values kept
// in the index file KORVANT.ISI (30-byte nodes, node n describes data record
// n) with its control record in KORVANT.MAP. Equal keys go right; keys
// compare as unsigned bytes; removed nodes keep their place with status "D".
// The whole index is held in memory and written through on every node write,
// so the files stay byte for byte what the old program wrote and walks cost
// no disk reads. Formats: doc/files.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "storage/control_record.h"

namespace korvant {

inline constexpr int kNodeLength = 30;   // key length + 5
inline constexpr int kMaxNodes = 32767;  // node numbers are 16-bit signed
// The longest index file the format can hold: 32767 whole nodes.
inline constexpr int64_t kMaxIndexBytes = int64_t{kMaxNodes} * kNodeLength;

// The most bytes of `name`, one of the three files, that its format holds:
// the index's 32767 nodes, the map's control record, the data file's 32767
// records of `record_length` bytes and a part of one more. Only damage makes
// a file longer, and nothing is read past it: a rebuild keeps such a file by
// a rename, a reader holds no more of it in memory.
int64_t MostBytesHeld(const std::string& name, int record_length);

// What became of an index operation; the programs word it.
enum class IndexStatus {
  kOk,
  kNotFound,  // deletion: the walk did not meet the node
  kDamaged,   // a link beyond the file or a cycle: nothing was written
  kFull,      // an insertion would pass 32767 nodes: nothing was written
};

struct LookupResult {
  IndexStatus status = IndexStatus::kOk;
  bool found = false;
  int node = 0;        // the current node when found
  int right_link = 0;  // where next lookup starts
};

// Pads or cuts a text to the 25-byte key value.
std::string KeyValue(std::string_view text);
// A stored key without what pads it: its trailing blanks and zero bytes (an
// old file's or damage's padding).
std::string_view KeyText(std::string_view key);

// Reads just the live record count the way the report program does: 0 when
// the index file is empty or missing (the map file is then not read).
int16_t ReadLiveCount(Files& files);

}  // namespace korvant
