// A catalogue that has used all 32767 record numbers, a third of them
// deleted: Add is refused until rebuild --compact frees the numbers; then
// an Add through the form succeeds and every live record is found.
#include <gtest/gtest.h>

#include <string>

#include "commands/rebuild.h"
#include "entry/entry_test_support.h"
#include "storage/catalogue.h"
#include "storage/storage_test_support.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"

namespace korvant::testing {
namespace {

// Keys in a scattered order, so the tree is bushy rather than a chain.
std::string KeyOf(int n) { return "P" + std::to_string(static_cast<long>(n) * 7919 % 32771); }

TEST(CompactFull, AfterCompactionAnAddThroughTheFormSucceeds) {
  EntryDriver d;
  std::string dat;
  dat.reserve(static_cast<size_t>(32767) * 206);
  for (int n = 1; n <= 32767; ++n)
    dat += n % 3 == 0 ? DeletedRecordBytes() : RecordBytes(KeyOf(n), "n" + std::to_string(n));
  d.files.SetBytes("KORVANT.DAT", dat);
  const Ran rebuilt = RunOn(d.files, [](CommandEnv& env) { return RunRebuild(env, {}); });
  ASSERT_EQ(0, rebuilt.status) << rebuilt.err;
  const FieldTable table = FieldTable::BuiltIn();
  {
    std::unique_ptr<Catalogue> cat;
    ASSERT_TRUE(Catalogue::Open(d.files, table, cat).status.ok());
    EXPECT_EQ(32767, cat->Control().highest);
    EXPECT_EQ(21845, cat->Control().live);
    const StoreResult refused = cat->Add(KeyValue("NEWEST"), MakeRecord(table, "NEWEST"));
    EXPECT_EQ(IndexStatus::kFull, refused.status);
  }
  const Ran compacted = RunOn(d.files, [](CommandEnv& env) { return RunRebuild(env, {true}); });
  ASSERT_EQ(0, compacted.status) << compacted.err;
  EXPECT_EQ(static_cast<size_t>(21845) * 206, d.files.Bytes("KORVANT.DAT").size());

  d.StartAtMainMenu();
  d.AddRecord({{1, "NEWEST"}, {2, "Game"}});
  EXPECT_EQ(21846, d.MapHighest());
  EXPECT_EQ(21846, d.MapLive());
  EXPECT_EQ(d.RecordImage({{1, "NEWEST"}, {2, "Game"}}), d.Record(21846));
  d.Lines({"e"});
  ASSERT_TRUE(d.returned);

  std::unique_ptr<Catalogue> cat;
  ASSERT_TRUE(Catalogue::Open(d.files, table, cat).status.ok());
  EXPECT_TRUE(Sound(d.files, *cat));
  // Every live record of the old numbering, in order, at its new number.
  const std::string now = d.files.Bytes("KORVANT.DAT");
  int k = 0;
  for (int n = 1; n <= 32767; ++n) {
    if (n % 3 == 0) continue;
    ++k;
    ASSERT_EQ(RecordBytes(KeyOf(n), "n" + std::to_string(n)), now.substr(static_cast<size_t>(k - 1) * 206, 206));
    const std::vector<int> chain = Chain(*cat, KeyOf(n));
    ASSERT_EQ(1, std::count(chain.begin(), chain.end(), k)) << KeyOf(n);
  }
  EXPECT_EQ(std::vector<int>{21846}, Chain(*cat, "NEWEST"));
}

}  // namespace
}  // namespace korvant::testing
