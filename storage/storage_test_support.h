// Test helpers for the index tests: a catalogue fixture over MemoryFiles and
// a check that the three files form a sound catalogue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/files_memory.h"
#include "core/bytes.h"
#include "core/coding.h"
#include "storage/data_file.h"
#include "storage/catalogue.h"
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
inline bool InOrder(const IndexTree& t, int n, const std::string* lo, const std::string* hi, std::string& why) {
  if (n == 0) return true;
  const std::string key = t.NodeAt(n).Key();
  if ((lo && key < *lo) || (hi && !(key < *hi))) {
    why = "node " + std::to_string(n) + " is out of key order";
    return false;
  }
  const Node& node = t.NodeAt(n);
  return InOrder(t, node.left, lo, &key, why) && InOrder(t, node.right, &key, hi, why);
}
}  // namespace detail

// The catalogue is sound: the tree is a binary search tree (left strictly
// less, right greater or equal, compared as unsigned bytes) reaching only
// nodes 1..highest, every active node in 1..highest is reachable, the live
// count is their number, the map file holds the control record, an active
// node's data record carries its key, and a removed node's or an unused
// number's data record is all zero.
inline ::testing::AssertionResult Sound(MemoryFiles& files, const Catalogue& cat) {
  if (cat.Damaged()) return ::testing::AssertionFailure() << "catalogue is damaged";
  const IndexTree& t = cat.Tree();
  const ControlRecord c = cat.Control();
  const TreeShape shape = t.Examine();
  if (shape.damaged) return ::testing::AssertionFailure() << "tree damaged: " << shape.why;
  if (shape.shared) return ::testing::AssertionFailure() << "node linked twice: " << shape.shared;
  if (shape.max_reached > c.highest) return ::testing::AssertionFailure() << "reaches beyond highest";
  if (shape.live != c.live) return ::testing::AssertionFailure() << "live " << c.live << " but " << shape.live << " reachable";
  std::string why;
  // std::string compares char as unsigned bytes through char_traits<char>::compare (memcmp).
  if (!detail::InOrder(t, c.root, nullptr, nullptr, why)) return ::testing::AssertionFailure() << why;
  const std::set<int> reached(shape.reached.begin(), shape.reached.end());
  const std::string map = files.Bytes(kMapFileName);
  if (t.NodeCount() > 0 || !map.empty()) {
    if (map.size() < 6) return ::testing::AssertionFailure() << "map file short";
    const uint8_t* m = AsBytes(map).data();
    if (DecodeInt16(m) != c.root || DecodeInt16(m + 2) != c.highest || DecodeInt16(m + 4) != c.live)
      return ::testing::AssertionFailure() << "map file differs from the control record in memory";
  }
  const std::string dat = files.Bytes(kDataFileName);
  const int places = static_cast<int>(dat.size() / 206);
  const int in_use = c.root == 0 ? 0 : c.highest;
  for (int n = 1; n <= std::max(places, in_use); ++n) {
    const std::string rec = n <= places ? dat.substr(static_cast<size_t>(n - 1) * 206, 206) : std::string(206, '\0');
    const bool zero = rec == std::string(206, '\0');
    if (n > in_use) {
      if (!zero) return ::testing::AssertionFailure() << "live data record " << n << " above the numbers in use";
      continue;
    }
    const Node& node = t.NodeAt(n);
    if (node.status == kActive) {
      if (!reached.count(n)) return ::testing::AssertionFailure() << "active node " << n << " unreachable";
      if (zero || rec.substr(0, 25) != node.Key())
        return ::testing::AssertionFailure() << "data record " << n << " does not carry its key";
    } else if (!zero) {
      return ::testing::AssertionFailure() << "removed node " << n << " has data";
    }
  }
  return ::testing::AssertionSuccess();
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
    EXPECT_EQ(IndexStatus::kOk, r.status) << r.message;
    return r.record;
  }
  void Delete(const std::string& key, int n) {
    StoreResult r = cat_->Delete(KeyValue(key), n);
    ASSERT_EQ(IndexStatus::kOk, r.status) << r.message;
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
