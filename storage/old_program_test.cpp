// The old program's saves written out step by step on plain byte strings
// (its write order, its one-node cache, its re-read of the control record
// before a deletion), run side by side with the catalogue on random adds,
// changes and deletes. After every save the three files must be byte for
// byte the same; and the old program's files, opened at any point, must
// open without a warning and without a single write.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"

namespace korvant {
namespace {

using namespace korvant::testing;

// Holds the three files as plain strings and saves by editing them in place. Numbers start at 1:
// node n begins at byte (n - 1) * 30 of `isi`, with its left link at 0, right link at 2, key at 4
// to 28 and status at 29; record n begins at (n - 1) * 206 of `dat`. Open loads the members the
// saves work from, so it must run again after `map` or `isi` is changed from outside.
class OldProgram {
 public:
  std::string dat, isi, map;

  void Open() {
    map_buffer_.assign(56, '\0');
    root_ = highest_ = live_ = 0;
    has_cache_ = isi.size() >= 30;
    if (has_cache_) cache_ = isi.substr(0, 30);
    // With no whole node in the index, the control numbers and the buffer's other 50 bytes stay
    // zero, and the next SaveControl writes those zeros over whatever the map file held.
    if (isi.size() < 30) return;  // the map file is not read
    map_buffer_ = map.substr(0, 56);
    map_buffer_.resize(56, '\0');
    root_ = Get16(map_buffer_, 0);
    highest_ = Get16(map_buffer_, 2);
    live_ = Get16(map_buffer_, 4);
  }

  int Add(const std::string& key, const std::string& record) {
    Insert(key);
    SaveControl();
    WriteRecord(current_, record);
    return current_;
  }
  void Rewrite(int n, const std::string& record) { WriteRecord(n, record); }
  // The new node goes in before the old one comes out, so the record always moves to a new number,
  // even when the key is unchanged or it was the only record. SaveControl must come before Delete,
  // which reloads the control numbers from `map` and would otherwise lose the insertion's counts.
  int ChangeKey(const std::string& old_key, int old_n, const std::string& new_key, const std::string& record) {
    Insert(new_key);
    SaveControl();
    const int n = current_;
    WriteRecord(n, record);
    Delete(old_key, old_n);
    SaveControl();
    WriteRecord(old_n, std::string(206, '\0'));
    return n;
  }
  void Remove(const std::string& key, int n) {
    Delete(key, n);
    SaveControl();
    WriteRecord(n, std::string(206, '\0'));
  }

 private:
  // Little-endian and signed: the bytes FF FF give -1, not 65535.
  static int Get16(const std::string& s, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
  }
  static void Put16(std::string& s, size_t at, int v) { s.replace(at, 2, Le16(v)); }
  // Writing past the end fills the gap with zeros: record 3 put into a 206-byte file starts at
  // 412, grows it to 618 and leaves 206 to 411 zero. The file never shrinks.
  static void WriteAt(std::string& file, size_t at, const std::string& bytes) {
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
  }
  std::string FromFile(int n) const { return isi.substr(static_cast<size_t>(n - 1) * 30, 30); }
  std::string ReadNode(int n) const { return n <= 1 && has_cache_ ? cache_ : FromFile(n); }
  void WriteNode(int n, const std::string& node) {
    WriteAt(isi, static_cast<size_t>(n - 1) * 30, node);
    if (n <= 1) cache_ = node, has_cache_ = true;
  }
  void WriteRecord(int n, const std::string& record) { WriteAt(dat, static_cast<size_t>(n - 1) * 206, record); }
  void SaveControl() {
    Put16(map_buffer_, 0, root_);
    Put16(map_buffer_, 2, highest_);
    Put16(map_buffer_, 4, live_);
    WriteAt(map, 0, map_buffer_);
  }
  static std::string Key(const std::string& node) { return node.substr(4, 25); }

  // Walks down to a free link and hangs the new node there. Equal keys go right, so they stay in
  // the order of their insertion; std::string compares as unsigned bytes, which puts "\x81" after
  // "m".
  void Insert(const std::string& k) {
    int p = root_;
    while (p != 0) {
      std::string node = ReadNode(p);
      const bool right = k.compare(Key(node)) >= 0;
      const int link = Get16(node, right ? 2 : 0);
      if (link != 0) {
        p = link;
        continue;
      }
      // The parent is linked before the new node is written. With node 1 holding "M" alone, adding
      // "D" sets node 1's left link to 2, then writes node 2.
      Put16(node, right ? 2 : 0, highest_ + 1);
      WriteNode(p, node);
      break;
    }
    // An empty tree starts numbering again at 1, overwriting old nodes one by one; the index file
    // keeps its length.
    if (root_ == 0) root_ = 1, highest_ = 0, live_ = 0;
    WriteNode(highest_ + 1, NodeBytes(0, 0, k));
    current_ = highest_ + 1;
    ++live_;
    ++highest_;
  }

  // Unlinks node `t`, found by key and number together since equal keys may stand above it. The
  // node keeps its key and links in the file; only its status byte changes.
  void Delete(const std::string& k, int t) {
    root_ = Get16(map, 0);
    highest_ = Get16(map, 2);
    live_ = Get16(map, 4);
    int q = root_, pa = 0;
    bool right = false;
    for (;;) {
      ASSERT_NE(0, q) << "NOT FOUND";
      const std::string node = FromFile(q);
      if (Key(node) == k && q == t) break;
      pa = q;
      right = k.compare(Key(node)) >= 0;
      q = Get16(node, right ? 2 : 0);
    }
    const std::string tn = FromFile(t);
    const int l = Get16(tn, 0), r = Get16(tn, 2);
    // A leaf gives 0, so removing the last node empties the root and the next Insert restarts the
    // numbering.
    const int replacement = l == 0 ? r : (r == 0 ? l : r);
    if (pa == 0) {
      root_ = replacement;
    } else {
      std::string p = ReadNode(pa);
      Put16(p, right ? 2 : 0, replacement);
      WriteNode(pa, p);
    }
    // With two children the right one moves up, and the left subtree hangs under the right
    // subtree's leftmost node, which keeps the key order. If t has children 2 and 3, and 3 has
    // left child 5 with no left link, the parent gets 3 and node 5 gets 2 on its left.
    if (l != 0 && r != 0) {
      int m = r;
      while (Get16(ReadNode(m), 0) != 0) m = Get16(ReadNode(m), 0);
      std::string mn = ReadNode(m);
      Put16(mn, 0, l);
      WriteNode(m, mn);
    }
    --live_;
    std::string removed = ReadNode(t);
    removed[29] = 'D';
    WriteNode(t, removed);
    SaveControl();
  }

  std::string map_buffer_ = std::string(56, '\0');
  // A copy of node 1, which WriteNode updates together with the file.
  std::string cache_;
  bool has_cache_ = false;
  int root_ = 0, highest_ = 0, live_ = 0, current_ = 0;
};

class OldProgramTest : public CatalogueFixture {
 protected:
  // The old program's files opened afresh: no warning, no write.
  void OpenOldFiles(const OldProgram& old) {
    MemoryFiles files;
    files.SetBytes(kDataFileName, old.dat);
    files.SetBytes(kIndexFileName, old.isi);
    files.SetBytes(kMapFileName, old.map);
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen opened = Catalogue::Open(files, table_, cat);
    ASSERT_TRUE(opened.status.ok());
    EXPECT_EQ("", opened.warning);
    EXPECT_EQ(0, files.WriteCount());
    EXPECT_FALSE(cat->Damaged());
  }
};

TEST_F(OldProgramTest, RandomSavesLeaveTheOldProgramsBytesAndItsFilesOpenUntouched) {
  Reopen();
  OldProgram old;
  old.Open();
  // The generator's sequence is fixed by the standard, so a failing step number can be reproduced.
  std::mt19937 rng(1987);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const std::vector<std::string> keys = {"M", "D", "T", "MM", "m", "\x81", "\xE9z", " ", "B", "Q"};
  std::multimap<std::string, int> live;  // key value -> record number
  int changes = 0, deletes = 0, restarts = 0;
  for (int step = 0; step < 1200; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const std::string remarks = "step " + std::to_string(step);
    // Out of ten: four adds, two key changes, one rewrite, three deletes. Adds outnumber deletes,
    // so the tree tends to grow between the clearances.
    const size_t action = pick(10);
    // Step 0 always adds, because nothing is live yet, so the map already has its 56 bytes here.
    // Both sides reopen to take the new bytes into memory; otherwise the next save of the old
    // program would put its zeros back.
    if (step == 1) {
      // The old machine's reserved bytes, kept from here on.
      std::string reserved;
      for (int i = 0; i < 50; ++i) reserved += static_cast<char>(0xB0 + i);
      old.map.replace(6, 50, reserved);
      old.Open();
      files_.SetBytes(kMapFileName, old.map);
      Reopen();
      ASSERT_EQ("", opened_.warning);
    } else if (live.empty() || action < 4) {
      const std::string k = KeyValue(keys[pick(keys.size())]);
      const RecordBuffer rec = MakeRecord(table_, k, remarks);
      const int n = old.Add(k, rec.Text());
      ASSERT_EQ(n, Add(k, remarks));
      live.emplace(k, n);
    } else {
      auto it = live.begin();
      std::advance(it, static_cast<std::ptrdiff_t>(pick(live.size())));
      const auto [k, n] = *it;
      if (action < 6) {
        const std::string nk = KeyValue(keys[pick(keys.size())]);
        const RecordBuffer rec = MakeRecord(table_, nk, remarks);
        const int moved = old.ChangeKey(k, n, nk, rec.Text());
        StoreResult r = cat_->ChangeKey(k, n, nk, rec);
        ASSERT_EQ(IndexStatus::kOk, r.status);
        ASSERT_EQ(moved, r.record);
        live.erase(it);
        live.emplace(nk, moved);
        ++changes;
      } else if (action < 7) {
        const RecordBuffer rec = MakeRecord(table_, k, remarks);
        old.Rewrite(n, rec.Text());
        ASSERT_EQ(IndexStatus::kOk, cat_->Rewrite(n, rec).status);
      } else {
        old.Remove(k, n);
        Delete(k, n);
        live.erase(it);
        ++deletes;
        restarts += live.empty();
      }
    }
    ASSERT_EQ(old.dat, Dat());
    ASSERT_EQ(old.isi, Isi());
    ASSERT_EQ(old.map, Map());
    if (step % 40 == 0) {
      OpenOldFiles(old);
      // An ASSERT inside the helper leaves only the helper, so the test has to stop itself.
      if (HasFailure()) return;
    }
    // Now and then delete everything, so that numbering starts again at 1.
    if (step % 300 == 150) {
      while (!live.empty()) {
        old.Remove(live.begin()->first, live.begin()->second);
        Delete(live.begin()->first, live.begin()->second);
        live.erase(live.begin());
      }
      ++restarts;
      OpenOldFiles(old);
    }
  }
  OpenOldFiles(old);
  EXPECT_GT(changes, 150);
  EXPECT_GT(deletes, 150);
  // Steps 150, 450, 750 and 1050 clear everything, which alone makes four; a random delete that
  // empties the catalogue adds to them.
  EXPECT_GE(restarts, 4);
}

}  // namespace
}  // namespace korvant
