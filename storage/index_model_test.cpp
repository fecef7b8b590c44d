// Random adds, changes of key and deletes on the catalogue against a
// std::multimap (which keeps equal keys in the order inserted): lookup
// chains, counts and the soundness of the files must agree throughout, and
// across a reopen.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "storage/storage_test_support.h"

namespace korvant {
namespace {

using namespace korvant::testing;

class ModelTest : public CatalogueFixture {};

TEST_F(ModelTest, RandomSavesAgreeWithAMultimap) {
  Reopen();
  std::mt19937 rng(20240611);
  // Few distinct keys, so that equal keys and chains are common; bytes
  // above 127 and small letters exercise the unsigned comparison.
  const std::vector<std::string> keys = {"A", "B", "M", "MM", "a", "z", "\xE9", "\x81x", "Q", ""};
  std::multimap<std::string, int> model;  // padded key -> record number
  int highest = 0;
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto check = [&](int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_EQ(static_cast<int>(model.size()), cat_->LiveCount());
    ASSERT_EQ(highest, Control().highest);
    for (const std::string& k : keys) {
      std::vector<int> expected;
      auto [lo, hi] = model.equal_range(KeyValue(k));
      for (auto it = lo; it != hi; ++it) expected.push_back(it->second);
      ASSERT_EQ(expected, Chain(*cat_, k)) << "key '" << k << "'";
    }
    ASSERT_TRUE(Sound(files_, *cat_));
  };
  int adds = 0, changes = 0, deletes = 0;
  for (int step = 0; step < 1500; ++step) {
    const int action = pick(10);
    if (model.empty() || action < 5) {
      const std::string k = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
      if (model.empty() && Control().root == 0) highest = 0;  // an emptied index starts again
      const int n = Add(k);
      ASSERT_EQ(highest + 1, n);
      highest = n;
      model.emplace(KeyValue(k), n);
      ++adds;
    } else {
      auto it = model.begin();
      std::advance(it, pick(static_cast<int>(model.size())));
      const std::string key = it->first;
      const int n = it->second;
      if (action < 7) {
        const std::string k = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
        StoreResult r = cat_->ChangeKey(key, n, KeyValue(k), MakeRecord(table_, k));
        ASSERT_EQ(IndexStatus::kOk, r.status);
        ASSERT_EQ(highest + 1, r.record);
        highest = r.record;
        model.erase(it);
        model.emplace(KeyValue(k), r.record);
        ++changes;
      } else {
        Delete(key, n);
        model.erase(it);
        ++deletes;
      }
    }
    if (step % 50 == 0) check(step);
    if (step % 300 == 299) {
      Reopen();
      ASSERT_EQ("", opened_.warning);
      check(step);
    }
    // Now and then empty the whole index, to pass through the restart.
    if (step % 500 == 250) {
      while (!model.empty()) {
        Delete(model.begin()->first, model.begin()->second);
        model.erase(model.begin());
      }
      check(step);
    }
  }
  check(1500);
  EXPECT_GT(adds, 500);
  EXPECT_GT(changes, 200);
  EXPECT_GT(deletes, 200);
}

}  // namespace
}  // namespace korvant
