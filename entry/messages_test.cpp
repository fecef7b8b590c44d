// The data-entry program's words for what the catalogue refuses: storage
// gives the kind, the program words it.
#include "entry/messages.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(EntryMessages, EachRefusalOfTheCatalogueHasItsWordsAndFitsTheStatusLine) {
  const struct {
    IndexStatus status;
    int deleted;
    std::string words;
  } cases[] = {
      {IndexStatus::kOk, 0, ""},
      {IndexStatus::kNotFound, 0, "NOT FOUND"},
      {IndexStatus::kDamaged, 0, "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild"},
      {IndexStatus::kFull, 0, "Catalogue full: 32,767 records, the most the files can hold"},
      {IndexStatus::kFull, 1, "Catalogue full: korvant rebuild --compact frees 1 record number"},
      {IndexStatus::kFull, 32766, "Catalogue full: korvant rebuild --compact frees 32,766 record numbers"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.words, messages::StoreProblem(c.status, c.deleted));
    EXPECT_LE(c.words.size(), 75u);
  }
}

}  // namespace
}  // namespace korvant
