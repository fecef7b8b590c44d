// The layout stage alone: what is skipped and counted, sequences cut across
// Feed() calls, and the settings carried from job to job. Positions in
// points, written out as the printer's geometry gives them.
#include "pdf/stream_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvant::pdf {
namespace {

using namespace std::string_literals;

LaidOutJob Lay(const std::string& bytes) {
  StreamLayout layout;
  layout.Feed(bytes);
  return layout.TakeJob();
}

// All text of a job, runs joined with '|'.
std::string Texts(const LaidOutJob& job) {
  std::string out;
  for (const Page& page : job.pages) {
    for (const TextRun& run : page.runs) out += (out.empty() ? "" : "|") + run.text;
  }
  return out;
}

TEST(StreamLayout, UnknownCodesAreSkippedAndCounted) {
  struct Case {
    std::string bytes;
    std::string text;
    int64_t skipped;
  };
  const std::vector<Case> cases = {
      {"A\x01\x07"
       "B\x7F"
       "C",
       "ABC", 3},
      {"A\x1B\xFF"
       "B",
       "AB", 1},  // Esc with a code the family lacks
      {"A\x1B"
       "E\x1B"
       "FB",
       "AB", 0},  // known: consumed, not counted
      {"\x00\x08\x09\x0B\x0E\x11\x13\x14\x18\x1A\x1C\x1D\x1E\x1F"
       "Z"s,
       "Z", 14},
      {"\r\n\f\x0F\x12"
       "Z",
       "Z", 0},
  };
  for (const Case& c : cases) {
    const LaidOutJob job = Lay(c.bytes);
    EXPECT_EQ(c.text, Texts(job)) << c.bytes;
    EXPECT_EQ(c.skipped, job.skipped_controls) << c.bytes;
  }
}

TEST(StreamLayout, SequencesWithDataAreConsumedWhole) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"Esc K with 300 data bytes", "\x1BK\x2C\x01"s + std::string(300, 'g') + "Z"},
      {"Esc ^ two bytes a column",
       "\x1B^\x00\x02\x00"
       "abcdZ"s},
      {"Esc * with its mode byte",
       "\x1B*\x04\x01\x00"
       "aZ"s},
      {"Esc & two user characters",
       "\x1B&\x00"
       "AB"s +
           std::string(24, 'u') + "Z"},
      {"Esc B tab stops to the 0",
       "\x1B"
       "B\x05\x0A\x00Z"s},
      {"Esc b channel then stops",
       "\x1B"
       "b\x01\x05\x0A\x00Z"s},
      {"Esc C lines",
       "\x1B"
       "C\x42Z"s},
      {"Esc C 0 inches",
       "\x1B"
       "C\x00\x0BZ"s},
      {"Esc $ two bytes",
       "\x1B$ab"
       "Z"},
      {"Esc K with no data", "\x1BK\x00\x00Z"s},
  };
  for (const Case& c : cases) EXPECT_EQ("Z", Texts(Lay(c.bytes))) << c.name;
}

// The family's sequences of one parameter byte, that byte a printable
// character ('1', as the manuals write "on"): it is taken, never drawn.
TEST(StreamLayout, OneParameterSequencesTakeTheirByte) {
  for (const char code : std::string(" %-/NQRSUWaikpqstxwrIm\x19")) {
    const LaidOutJob job = Lay("\x1B"s + code + "1Z");
    EXPECT_EQ("Z", Texts(job)) << "Esc " << code;
    EXPECT_EQ(0, job.skipped_controls) << "Esc " << code;
  }
}

TEST(StreamLayout, BytesMayBeCutAnywhere) {
  const std::string bytes =
      "\x0F\x1Bl\x09\r\nAB\x1BK\x03\x00xyzCD\x1B"
      "C\x00\x0B"
      "EF"s;
  const LaidOutJob whole = Lay(bytes);
  StreamLayout layout;
  for (char ch : bytes) layout.Feed(std::string(1, ch));
  const LaidOutJob cut = layout.TakeJob();
  ASSERT_EQ(1u, whole.pages.size());
  ASSERT_EQ(1u, cut.pages.size());
  EXPECT_EQ("ABCDEF", Texts(whole));
  ASSERT_EQ(whole.pages[0].runs.size(), cut.pages[0].runs.size());
  for (size_t i = 0; i < whole.pages[0].runs.size(); ++i) {
    EXPECT_EQ(whole.pages[0].runs[i].text, cut.pages[0].runs[i].text);
    EXPECT_DOUBLE_EQ(whole.pages[0].runs[i].x_pt, cut.pages[0].runs[i].x_pt);
  }
}

TEST(StreamLayout, PagesAndBlankPagesBetween) {
  // Two form feeds: the page between stays, blank.
  const LaidOutJob job = Lay("A\f\fB\f\r\n");
  ASSERT_EQ(3u, job.pages.size());
  EXPECT_TRUE(job.pages[1].runs.empty());
  EXPECT_EQ("B", job.pages[2].runs.at(0).text);
  EXPECT_TRUE(Lay("\r\n   \r\n").pages.empty());
  // 132 line feeds: the character falls on the top line of page 3.
  const LaidOutJob far = Lay(std::string(132, '\n') + "C");
  ASSERT_EQ(3u, far.pages.size());
  EXPECT_DOUBLE_EQ(0.0, far.pages[2].runs.at(0).top_pt);
}

TEST(StreamLayout, SettingsCarryButThePositionStartsAgain) {
  StreamLayout layout;
  layout.Feed("\x0F\x1Bl\x09\r\n\r\n\r\nFIRST   ");
  const LaidOutJob first = layout.TakeJob();
  ASSERT_EQ(1u, first.pages.size());
  EXPECT_DOUBLE_EQ(24.0, first.pages[0].runs.at(0).top_pt);  // line 3: the set-up's line took none
  EXPECT_TRUE(layout.Settings().condensed);
  layout.Feed(
      "SECOND\x12"
      "X");
  const LaidOutJob second = layout.TakeJob();
  ASSERT_EQ(1u, second.pages.size());
  ASSERT_EQ(2u, second.pages[0].runs.size());
  const TextRun& run = second.pages[0].runs[0];
  EXPECT_EQ("SECOND", run.text);
  EXPECT_DOUBLE_EQ(37.8, run.x_pt);
  EXPECT_DOUBLE_EQ(0.0, run.top_pt);
  EXPECT_DOUBLE_EQ(4.2, run.cell_pt);
  EXPECT_DOUBLE_EQ(7.2, second.pages[0].runs[1].cell_pt);
  EXPECT_DOUBLE_EQ(37.8 + 6 * 4.2, second.pages[0].runs[1].x_pt);
  EXPECT_EQ(0, second.skipped_controls);
}

// The report's set-up (printer codes, then CR LF) at the top of a job takes
// no line, so that the first report of a visit starts on line 1 as the later
// ones, which carry no set-up, do. Any other line end still moves down.
TEST(StreamLayout, ASetUpLineAtTheTopOfAJobTakesNoLine) {
  struct Case {
    const char* name;
    std::string bytes;
    double top_pt;  // of the job's one run
  };
  const std::vector<Case> cases = {
      {"the report's set-up", "\x0F\x1Bl\x09\r\nTITLE", 0.0},
      {"codes and a bare line feed",
       "\x1BM\x1B"
       "E\nTITLE",
       0.0},
      {"no set-up", "TITLE", 0.0},
      {"a line end with no codes before it", "\r\nTITLE", 12.0},
      {"a blank on the set-up's line", "\x0F \r\nTITLE", 12.0},
      {"a second line end after the set-up", "\x0F\x1Bl\x09\r\n\r\nTITLE", 12.0},
      {"the set-up after a line end", "\r\n\x0F\x1Bl\x09\r\nTITLE", 24.0},
      {"Esc J after the codes still advances", "\x0F\x1BJ\x24TITLE", 12.0},
  };
  for (const Case& c : cases) {
    const LaidOutJob job = Lay(c.bytes);
    ASSERT_EQ(1u, job.pages.size()) << c.name;
    ASSERT_EQ(1u, job.pages[0].runs.size()) << c.name;
    EXPECT_EQ("TITLE", job.pages[0].runs[0].text) << c.name;
    EXPECT_DOUBLE_EQ(c.top_pt, job.pages[0].runs[0].top_pt) << c.name;
  }
  // Within one job only its top is the set-up's: a visit's second set-up in
  // a saved printer file moves down as the printer did.
  const LaidOutJob two = Lay("\x0F\x1Bl\x09\r\nONE\r\n\x0F\x1Bl\x09\r\nTWO");
  ASSERT_EQ(1u, two.pages.size());
  ASSERT_EQ(2u, two.pages[0].runs.size());
  EXPECT_DOUBLE_EQ(0.0, two.pages[0].runs[0].top_pt);
  EXPECT_DOUBLE_EQ(24.0, two.pages[0].runs[1].top_pt);
  // Each job has its own top.
  StreamLayout layout;
  layout.Feed("FIRST\r\n");
  (void)layout.TakeJob();
  layout.Feed("\x0F\x1Bl\x09\r\nSECOND");
  const LaidOutJob second = layout.TakeJob();
  ASSERT_EQ(1u, second.pages.size());
  EXPECT_DOUBLE_EQ(0.0, second.pages[0].runs.at(0).top_pt);
}

TEST(StreamLayout, MarginPastTheCarriageIsRefused) {
  // 80 cells of 10 cpi reach the carriage's end: a margin of 80 leaves none.
  const LaidOutJob job =
      Lay("\x1Bl\x50\r"
          "A\x1Bl\x4F\rB");
  ASSERT_EQ(1u, job.pages.size());
  ASSERT_EQ(2u, job.pages[0].runs.size());
  EXPECT_DOUBLE_EQ(0.0, job.pages[0].runs[0].x_pt);
  EXPECT_DOUBLE_EQ(568.8, job.pages[0].runs[1].x_pt);
}

TEST(StreamLayout, MasterSelectAndLineSpacing) {
  // Esc ! 4: condensed; Esc ! 1: 12 cpi; Esc 3 72: a third of an inch.
  const LaidOutJob job =
      Lay("\x1B!\x04"
          "A\x1B!\x01"
          "B\x1B"
          "3\x48\nC\x1B"
          "A\x06\nD\x1BJ\x24"
          "E"s);
  ASSERT_EQ(1u, job.pages.size());
  const std::vector<TextRun>& runs = job.pages[0].runs;
  ASSERT_EQ(5u, runs.size());
  EXPECT_DOUBLE_EQ(4.2, runs[0].cell_pt);
  EXPECT_DOUBLE_EQ(6.0, runs[1].cell_pt);
  EXPECT_DOUBLE_EQ(24.0, runs[2].top_pt);  // C: 72/216 in down
  EXPECT_DOUBLE_EQ(30.0, runs[3].top_pt);  // D: 6/72 in further
  // E: Esc J 36 moves 1/6 in down and not back to the margin.
  EXPECT_DOUBLE_EQ(42.0, runs[4].top_pt);
  EXPECT_DOUBLE_EQ(runs[3].x_pt + 6.0, runs[4].x_pt);
}

}  // namespace
}  // namespace korvant::pdf
