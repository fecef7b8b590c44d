// The one examination of the three catalogue files: the index and map file
// as loaded (IndexTree) against the rules of their format and against the
// data file. It reads and never writes, and it returns what it found as
// typed findings, a kind with the node, the record and the numbers
// involved, never a sentence: korvant check words each finding, the
// recovery at open mends the kinds it can, and the tests ask for none. The
// kinds, check's sentence and the open's mend for each: doc/files.md,
// "What an examination finds".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/field_table.h"
#include "storage/data_file.h"
#include "storage/index_tree.h"

namespace korvant {

// What each kind is about and what its numbers hold. The map's kinds are
// about record 1 of KORVANT.MAP unless `record` says otherwise; "nodes" is
// the node count of the index file.
enum class FindingKind {
  // The lengths of the files.
  kPartNode,       // node: the number it would have; value: its bytes
  kPartRecord,     // record: the number it would have; value: its bytes
  kMapMissing,     // the index file holds nodes; limit: nodes
  kMapPartRecord,  // record: of the map file; value: its bytes
  // The control record against the index file.
  kRootOutOfRange,     // value: the root; limit: nodes
  kHighestOutOfRange,  // value: the highest record number; limit: nodes
  kLiveNegative,       // value: the live count
  // The walk from the root, in its order: a node, then its left subtree,
  // then its right one.
  kStatusUnknown,          // node; value: its status byte (neither A nor D)
  kReachableAboveHighest,  // node; limit: the highest record number
  kKeyOutOfOrder,          // node lies in the `side` subtree of `other`, and
                           // its key is not below other's (left) or is
                           // below it (right); key, other_key: theirs
  kLinkOutOfRange,         // node's `side` link; other: its value; limit: nodes
  kLinkInACircle,          // node's `side` link; other: a node on the path to node
  kLinkedFromTwoPlaces,    // node; other: the parent met first (0: the root);
                           // value: the node whose link met it again
  // The nodes in use (1..highest as far as the index file goes).
  kActiveUnreachable,  // node
  // The data file against the index.
  kRecordBeyondLimit,        // record: 32768; value: the live records from it on
  kActiveOverDeletedRecord,  // node = record
  kActiveBeyondDataFile,     // node = record; limit: the data file's whole records
  kRecordWithoutActiveNode,  // record, live; key: its key value (the Program)
  kKeyDiffersFromProgram,    // node = record; key: the node's; other_key: the Program
  // The counts.
  kLiveCountDiffers,  // value: the live count; limit: the reachable active nodes
};

enum class Side { kNone, kLeft, kRight };

struct Finding {
  FindingKind kind = FindingKind::kPartNode;
  int node = 0;        // the index node it is about (0: none)
  int64_t record = 0;  // the record it is about (0: none)
  Side side = Side::kNone;
  int other = 0;      // another node involved
  int64_t value = 0;  // the number found
  int64_t limit = 0;  // the number it is held against
  std::string key;    // bytes as in the files, for the key kinds
  std::string other_key;

  bool operator==(const Finding&) const = default;
};

// The walk from the root the findings came from, for the mends: which
// nodes it reached and from where, and what it counted. Each node is
// entered once; a link to a node met before is a finding, not followed.
struct TreeWalk {
  std::vector<uint8_t> reached;  // per node 0..nodes: reachable from the root
  std::vector<int> parent;       // per node 0..nodes: where it was reached from (0: the root, or not reached)
  int active = 0;                // reachable nodes with status A
  int highest = 0;               // the highest node number reached (0: none)
};

struct Examination {
  std::vector<Finding> findings;
  TreeWalk walk;
};

// Everything, in korvant check's order: the lengths, the control record,
// the walk, the nodes in use, the data against the index, the counts. The
// numbers in use are 1..highest as far as the index file goes, whatever the
// root; every record of the data file is read. With the map file missing
// (kMapMissing) only the lengths and the data against every node of the
// index file are looked at: there is nothing to walk from.
Examination Examine(const IndexTree& tree, DataFile& data, const FieldTable& table);

// What the open acts on before it looks at the data: the lengths, the
// control record, the walk (its links, the status and number of each node
// it reaches) and the counts. No key is compared and no data record is
// read: kKeyOutOfOrder, kActiveUnreachable and the data's kinds are not
// looked for, as the open mends none of them.
Examination ExamineIndex(const IndexTree& tree, DataFile& data);

// The data against the index as the open mends it, with the numbers in use
// 1..in_use: only kRecordWithoutActiveNode and kRecordBeyondLimit, and only
// the records that no active node in use describes are read.
std::vector<Finding> FindUndescribedRecords(const IndexTree& tree, DataFile& data, const FieldTable& table, int in_use);

}  // namespace korvant
