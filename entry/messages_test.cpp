// The data-entry program's words for what the catalogue refuses: storage
// gives the kind, the program words it.
#include "entry/messages.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(EntryMessages, EachRefusalOfTheCatalogueHasItsWordsAndFitsTheStatusLine) {
  const struct {
    IndexStatus status;
    std::string words;
  } cases[] = {
      {IndexStatus::kOk, ""},
      {IndexStatus::kNotFound, "NOT FOUND"},
      {IndexStatus::kDamaged, "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild"},
      {IndexStatus::kFull, "Catalogue full: deleted records keep their numbers - korvant rebuild --compact"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.words, messages::StoreProblem(c.status));
    EXPECT_LE(c.words.size(), 79u);
  }
}

}  // namespace
}  // namespace korvant
