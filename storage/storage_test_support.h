// Test helpers for the index tests: a catalogue fixture over MemoryFiles and
// a check that the three files form a sound catalogue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/coding.h"
#include "platform/files_memory.h"
#include "storage/catalogue.h"
#include "storage/data_file.h"
#include "storage/examine.h"
#include "storage/index_tree.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant::testing {

// A record of the built-in table in a buffer: RecordBytes(key, remarks).
inline RecordBuffer MakeRecord(const FieldTable& table, const std::string& key, const std::string& remarks = "") {
  RecordBuffer b(table);
  const std::string bytes = RecordBytes(key, remarks);
  EXPECT_EQ(bytes.size(), b.Bytes().size()) << "MakeRecord builds records of the built-in table";
  b.Bytes().assign(bytes.begin(), bytes.end());
  return b;
}

// The records found under `key`: index lookup, then next lookup until none.
inline std::vector<int> Chain(const Catalogue& cat, const std::string& key) {
  std::vector<int> nodes;
  const std::string k = KeyValue(key);
  LookupResult r = cat.Find(k);
  for (int guard = 0; r.status == IndexStatus::kOk && r.found && guard < 40000; ++guard) {
    nodes.push_back(r.node);
    r = cat.FindNext(k, r.right_link);
  }
  if (r.status != IndexStatus::kOk) nodes.push_back(-1);
  return nodes;
}

namespace detail {

inline int Get16(const std::string& bytes, size_t at) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

// The checks of Sound() made on the bytes of the files alone, with none of
// the code under test: "" when they pass, else what failed.
inline std::string FaultInTheBytes(const MemoryFiles& files, const Catalogue& cat) {
  const std::string isi = files.Bytes(kIndexFileName);
  const std::string map = files.Bytes(kMapFileName);
  const std::string dat = files.Bytes(kDataFileName);
  const ControlRecord c = cat.Control();
  if (isi.size() % 30 != 0) return "the index file ends in a part node";
  if (dat.size() % 206 != 0) return "the data file ends in a part record";
  const int nodes = static_cast<int>(isi.size() / 30);
  // The image the catalogue walks is the index file.
  const IndexTree& t = cat.Tree();
  if (t.NodeCount() != nodes) return "the index in memory holds another number of nodes than the file";
  for (int n = 1; n <= nodes; ++n) {
    const std::string node = isi.substr(static_cast<size_t>(n - 1) * 30, 30);
    const Node& held = t.NodeAt(n);
    if (held.left != Get16(node, 0) || held.right != Get16(node, 2) || held.Key() != node.substr(4, 25) ||
        held.status != static_cast<uint8_t>(node[29]))
      return "node " + std::to_string(n) + " in memory differs from the index file";
  }
  if (nodes > 0 || !map.empty()) {
    if (map.size() < 56) return "the map file holds no whole control record";
    if (Get16(map, 0) != c.root || Get16(map, 2) != c.highest || Get16(map, 4) != c.live)
      return "the map file differs from the control record in memory";
  }
  if (c.root < 0 || c.root > nodes || c.highest < 0 || c.highest > nodes || c.live < 0)
    return "the control record is outside the index file";
  if (c.root != 0 && c.highest == 0) return "a root with no numbers in use";
  // The tree from the root: every link in 1..highest, each node met once,
  // keys left of a node strictly below its key, right of it from it upwards
  // (std::string compares char as unsigned bytes).
  struct Place {
    int node;
    std::string low, high;  // "" none: low <= key < high
    bool has_low, has_high;
  };
  std::vector<uint8_t> reached(static_cast<size_t>(nodes) + 1, 0);
  std::vector<Place> to_visit;
  if (c.root != 0) to_visit.push_back({c.root, "", "", false, false});
  int active = 0;
  while (!to_visit.empty()) {
    const Place p = to_visit.back();
    to_visit.pop_back();
    if (p.node < 1 || p.node > c.highest) return "a link to node " + std::to_string(p.node) + " outside 1..highest";
    if (reached[static_cast<size_t>(p.node)]) return "node " + std::to_string(p.node) + " is reached twice";
    reached[static_cast<size_t>(p.node)] = 1;
    const std::string node = isi.substr(static_cast<size_t>(p.node - 1) * 30, 30);
    const std::string key = node.substr(4, 25);
    if ((p.has_low && key < p.low) || (p.has_high && !(key < p.high)))
      return "node " + std::to_string(p.node) + " is out of key order";
    if (node[29] == 'A') ++active;
    if (const int right = Get16(node, 2); right != 0) to_visit.push_back({right, key, p.high, true, p.has_high});
    if (const int left = Get16(node, 0); left != 0) to_visit.push_back({left, p.low, key, p.has_low, true});
  }
  if (active != c.live)
    return "live " + std::to_string(c.live) + " but " + std::to_string(active) + " active nodes reachable";
  // Every number in use: an active node is reachable and its data record
  // carries its key; a removed node's record, and every record above the
  // numbers in use, is all zero.
  const int places = static_cast<int>(dat.size() / 206);
  const int in_use = c.root == 0 ? 0 : c.highest;
  for (int n = 1; n <= std::max(places, in_use); ++n) {
    const std::string rec = n <= places ? dat.substr(static_cast<size_t>(n - 1) * 206, 206) : std::string(206, '\0');
    const bool zero = rec == std::string(206, '\0');
    if (n > in_use) {
      if (!zero) return "live data record " + std::to_string(n) + " above the numbers in use";
      continue;
    }
    const char status = isi[static_cast<size_t>(n - 1) * 30 + 29];
    if (status == 'A') {
      if (!reached[static_cast<size_t>(n)]) return "active node " + std::to_string(n) + " unreachable";
      if (zero || rec.substr(0, 25) != isi.substr(static_cast<size_t>(n - 1) * 30 + 4, 25))
        return "data record " + std::to_string(n) + " does not carry its key";
    } else if (status != 'D') {
      return "node " + std::to_string(n) + " is neither active nor removed";
    } else if (!zero) {
      return "removed node " + std::to_string(n) + " has data";
    }
  }
  return "";
}

}  // namespace detail

// The catalogue is sound: the examiner (storage/examine.h) finds nothing,
// and the checks made here on the files' bytes alone pass too: the index
// in memory is the index file; the tree is a binary search tree (left
// strictly less, right greater or equal, compared as unsigned bytes)
// reaching each of the nodes 1..highest at most once; every active node in
// 1..highest is reachable, the live count is their number, the map file
// holds the control record, an active node's data record carries its key,
// and a removed node's or an unused number's data record is all zero.
inline ::testing::AssertionResult Sound(MemoryFiles& files, Catalogue& cat) {
  if (cat.Damaged()) return ::testing::AssertionFailure() << "catalogue is damaged";
  const Examination examined = Examine(cat.Tree(), cat.Data(), FieldTable::BuiltIn());
  if (!examined.findings.empty()) {
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const Finding& f : examined.findings)
      failure << "finding of kind " << static_cast<int>(f.kind) << ": node " << f.node << ", record " << f.record
              << ", other node " << f.other << ", value " << f.value << ", limit " << f.limit << "\n";
    return failure;
  }
  if (const std::string fault = detail::FaultInTheBytes(files, cat); !fault.empty())
    return ::testing::AssertionFailure() << fault;
  return ::testing::AssertionSuccess();
}

// The entries of a MemoryFiles log that change a file ("write", "rename",
// "remove") made while the save lock (KORVANT.LCK) was not held
// exclusively; with their place in the log.
inline std::vector<std::string> ChangesOutsideTheSaveLock(const std::vector<std::string>& log) {
  std::vector<std::string> outside;
  bool held = false;
  for (size_t i = 0; i < log.size(); ++i) {
    const std::string& entry = log[i];
    if (entry == "lock exclusive KORVANT.LCK") held = true;
    if (entry == "unlock KORVANT.LCK") held = false;
    bool change = false;
    for (const char* kind : {"write ", "rename ", "link ", "remove "}) change = change || entry.rfind(kind, 0) == 0;
    if (change && !held) outside.push_back(std::to_string(i) + ": " + entry);
  }
  return outside;
}

class CatalogueFixture : public ::testing::Test {
 protected:
  void Reopen() {
    cat_.reset();
    opened_ = Catalogue::Open(files_, table_, cat_);
    ASSERT_TRUE(opened_.status.ok()) << opened_.status.ForStderr();
    // Each line of the warning fits the 75-column status line.
    size_t start = 0;
    while (start < opened_.warning.size()) {
      size_t end = opened_.warning.find('\n', start);
      if (end == std::string::npos) end = opened_.warning.size();
      EXPECT_LE(end - start, 75u) << opened_.warning.substr(start, end - start);
      start = end + 1;
    }
  }
  // An empty folder (the catalogue closed first: its files point into the old one).
  void Clear() {
    cat_.reset();
    files_ = MemoryFiles();
  }
  int Add(const std::string& key, const std::string& remarks = "") {
    StoreResult r = cat_->Add(KeyValue(key), MakeRecord(table_, key, remarks));
    EXPECT_EQ(IndexStatus::kOk, r.status);
    return r.record;
  }
  void Delete(const std::string& key, int n) {
    StoreResult r = cat_->Delete(KeyValue(key), n);
    ASSERT_EQ(IndexStatus::kOk, r.status);
  }
  std::string Isi() const { return files_.Bytes(kIndexFileName); }
  std::string Map() const { return files_.Bytes(kMapFileName); }
  std::string Dat() const { return files_.Bytes(kDataFileName); }
  ControlRecord Control() const { return cat_->Control(); }

  MemoryFiles files_;
  FieldTable table_ = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> cat_;
  CatalogueOpen opened_;
};

}  // namespace korvant::testing
