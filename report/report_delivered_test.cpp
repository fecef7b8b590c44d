// Row 24 after a report that became a file of its own (a PDF printer
// target): it names the file until the next key.
#include <gtest/gtest.h>

#include "report/report_test_support.h"

namespace korvant {
namespace {

using namespace report_testing;

std::string Row24(const ReportHarness& h) { return h.s.Row(24).substr(0, 79); }

TEST_F(ReportSession, Row24NamesTheFileOfTheLastReportUntilTheNextKey) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  s.p.target.delivers_to = [](int job) { return job == 1 ? "Out.pdf" : "Out-" + std::to_string(job) + ".pdf"; };
  Start();
  const std::string blank(79, ' ');
  EXPECT_EQ(blank, Row24(*this));
  const Cell before = s.p.console.At(24, 1);
  Answer("S");
  Answer("R");
  // Back at the redrawn report screen, the menu asking.
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(Pad("Report written to Out.pdf", 79), Row24(*this));
  EXPECT_EQ(23, s.p.console.CursorRow()) << "the cursor stays at the answer";
  s.Type("x");
  s.RunUntilWaiting();
  EXPECT_EQ(blank, Row24(*this));
  EXPECT_EQ(before, s.p.console.At(24, 1)) << "the row's own colours back";
  EXPECT_EQ('x', s.Row(23)[kMenuPrompt.size()]) << "the key still went to the answer";
  s.Key(keys::kEnter);  // "x": not an answer, the menu asks again
  s.RunUntilWaiting();
  Answer("S");
  Answer("R");
  EXPECT_EQ(Pad("Report written to Out-2.pdf", 79), Row24(*this));
}

TEST_F(ReportSession, Row24StaysBlankWhenTheTargetMakesNoFile) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  Start();
  Answer("S");
  Answer("R");
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(std::string(79, ' '), Row24(*this));
}

// The name comes from outside (the printer setting): the screen would act
// on a form feed in it, so its control characters are named.
TEST_F(ReportSession, Row24NamesTheFileWithItsControlCharactersByName) {
  WriteCatalogue(s.files(), NumberedRecords(3));
  s.p.target.delivers_to = [](int) { return "Out\x1b[2J\x0c\xc3\xa9.pdf"; };
  Start();
  Answer("S");
  Answer("R");
  EXPECT_TRUE(StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(Pad("Report written to OutU+001B[2JU+000C\x82.pdf", 79), Row24(*this));
}

TEST(SortedDelivery, EachCopyNamesItsOwnFile) {
  ReportHarness h;
  WriteCatalogue(h.s.files(), NumberedRecords(4));
  h.SortProgramLeaves({3, 1});
  h.s.p.target.delivers_to = [](int job) { return "copy-" + std::to_string(job) + ".pdf"; };
  h.Start();
  for (const char* answer : {"S", "R", "Y", "1", "F"}) h.Answer(answer);
  EXPECT_TRUE(h.StatusIs(kAnotherCopyPrompt + "_"));
  EXPECT_EQ(Pad("Report written to copy-1.pdf", 79), Row24(h));
  h.Answer("Y");
  EXPECT_TRUE(h.StatusIs(kAnotherCopyPrompt + "_"));
  EXPECT_EQ(Pad("Report written to copy-2.pdf", 79), Row24(h));
  h.Answer("N");
  EXPECT_TRUE(h.StatusIs(kMenuPrompt + "_"));
  EXPECT_EQ(std::string(79, ' '), Row24(h)) << "the N was the next key";
}

}  // namespace
}  // namespace korvant
