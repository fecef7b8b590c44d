// The renderer end to end on small byte fixtures: bytes through the layout
// and the writer, positions read back from the PDF with pdftotext -bbox.
// A word at column c of line k must start at x within 2 pt of the expected
// left edge, and its box must sit in the band 12(k-1)..12k pt from the top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/pdf_test_support.h"
#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"

namespace korvant::pdf {
namespace {

using pdf_testing::ReadBack;
using pdf_testing::ReadPdf;
using pdf_testing::Word;
using testing::TempFolder;
using namespace std::string_literals;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

ReadBack Render(const std::string& bytes, Paper paper = Paper::kLetter) {
  StreamLayout layout;
  layout.Feed(bytes);
  const LaidOutJob job = layout.TakeJob();
  const PdfResult pdf = WritePdf(job.pages, paper);
  EXPECT_TRUE(pdf.ok()) << pdf.error;
  return ReadPdf(pdf.bytes);
}

struct Placed {
  std::string word;
  int page, line;
  double x_pt;      // expected left edge
  double width_pt;  // expected width: characters times the cell
};

struct Case {
  const char* name;
  std::string bytes;
  int pages;
  std::vector<Placed> words;
};

void ExpectPlaced(const ReadBack& pdf, const Placed& p) {
  const Word* w = pdf.Find(p.word);
  ASSERT_NE(nullptr, w) << p.word;
  EXPECT_EQ(p.page, w->page) << p.word;
  EXPECT_NEAR(p.x_pt, w->x_min, 2.0) << p.word;
  EXPECT_NEAR(p.width_pt, w->x_max - w->x_min, 2.0) << p.word;
  const double middle = (w->y_min + w->y_max) / 2;
  EXPECT_GE(middle, 12.0 * (p.line - 1)) << p.word;
  EXPECT_LE(middle, 12.0 * p.line) << p.word;
}

const std::string kSetUp = "\x0F\x1Bl\x09\r\n";  // condensed, margin 9, CR LF

TEST(PdfRender, PositionsOfTheFixtures) {
  TempFolder folder;
  const std::vector<Case> cases = {
      {"plain 10 cpi", "HELLO", 1, {{"HELLO", 1, 1, 0.0, 36.0}}},
      {"pitch switches within a line",
       "AB \x0F"
       "CD \x12"
       "EF",
       1,
       {{"AB", 1, 1, 0.0, 14.4}, {"CD", 1, 1, 21.6, 8.4}, {"EF", 1, 1, 34.2, 14.4}}},
      {"the report's set-up: margin of 9 condensed cells", kSetUp + "KORVANT", 1, {{"KORVANT", 1, 2, 37.8, 29.4}}},
      {"the margin keeps its width when the pitch changes", "\x0F\x1Bl\x0A\x12\rWIDE", 1, {{"WIDE", 1, 1, 42.0, 28.8}}},
      {"a margin set at the start of a line moves the head",
       "\x1Bl\x05X\r\nY",
       1,
       {{"X", 1, 1, 36.0, 7.2}, {"Y", 1, 2, 36.0, 7.2}}},
      {"carriage return back to the margin", "ABC\r     XY", 1, {{"ABC", 1, 1, 0.0, 21.6}, {"XY", 1, 1, 36.0, 14.4}}},
      {"line feed keeps the column",
       "ABC\nDEF\r\nGHI",
       1,
       {{"ABC", 1, 1, 0.0, 21.6}, {"DEF", 1, 2, 21.6, 21.6}, {"GHI", 1, 3, 0.0, 21.6}}},
      {"the report's title line: Page then a lone line feed",
       kSetUp + "KORVANT  Page -1\nDate - 01/02/90\r\n",
       1,
       {{"KORVANT", 1, 2, 37.8, 29.4},
        {"Page", 1, 2, 75.6, 16.8},
        {"-1", 1, 2, 96.6, 8.4},
        {"Date", 1, 3, 105.0, 16.8},
        {"-", 1, 3, 126.0, 4.2},
        {"01/02/90", 1, 3, 134.4, 33.6}}},
      {"form feed to the top of the next page", "AB\fCD", 2, {{"AB", 1, 1, 0.0, 14.4}, {"CD", 2, 1, 0.0, 14.4}}},
      {"line 66 is the last of a page",
       Repeat("\r\n", 65) + "LAST\r\nNEXT",
       2,
       {{"LAST", 1, 66, 0.0, 28.8}, {"NEXT", 2, 1, 0.0, 28.8}}},
      {"line feeds alone make no trailing page", "ONLY" + Repeat("\r\n", 200), 1, {{"ONLY", 1, 1, 0.0, 28.8}}},
      {"80 cells of 10 cpi fill the carriage",
       Repeat("X", 80) + "Y",
       1,
       {{Repeat("X", 80), 1, 1, 0.0, 576.0}, {"Y", 1, 2, 0.0, 7.2}}},
      {"the carriage's end with a condensed margin",
       kSetUp + Repeat("Q", 128) + "R",
       1,
       {{Repeat("Q", 128), 1, 2, 37.8, 128 * 4.2}, {"R", 1, 3, 37.8, 4.2}}},
      {"Esc sequences consumed with their parameters",
       "\x1B*\x01\x03\x00"
       "abc"
       "\x1B"
       "E"
       "\x1B-\x01"
       "\x1B"
       "D\x08\x10\x00"
       "\x1B"
       "C\x00\x0B"
       "\x1BQ"
       "PZ"s,
       1,
       {{"Z", 1, 1, 0.0, 7.2}}},
      {"Esc @ resets pitch and margin", "\x0F\x1Bl\x09\x1B@\r\nRESET", 1, {{"RESET", 1, 2, 0.0, 36.0}}},
      {"Esc M and Esc P: 12 and 10 cpi",
       "\x1BMELITE \x1BPPICA",
       1,
       {{"ELITE", 1, 1, 0.0, 30.0}, {"PICA", 1, 1, 36.0, 28.8}}},
      // 9 pt lines: B's band is 9-21 pt, C's 18-30 pt.
      {"Esc 0: lines of 1/8 in",
       "\x1B"
       "0A\r\nB\r\nC",
       1,
       {{"A", 1, 1, 0.0, 7.2}, {"B", 1, 2, 0.0, 7.2}, {"C", 1, 2, 0.0, 7.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadBack pdf = Render(c.bytes);
    EXPECT_EQ(c.pages, pdf.pages);
    EXPECT_EQ(c.words.size(), pdf.words.size());
    for (const Placed& p : c.words) ExpectPlaced(pdf, p);
  }
}

TEST(PdfRender, PaperSizes) {
  TempFolder folder;
  const ReadBack letter = Render("L");
  EXPECT_NEAR(612.0, letter.page_width, 0.5);
  EXPECT_NEAR(792.0, letter.page_height, 0.5);
  // On A4 the form's lines still stand from the top edge.
  const ReadBack a4 = Render(Repeat("\r\n", 65) + "BOTTOM", Paper::kA4);
  EXPECT_NEAR(595.3, a4.page_width, 0.5);
  EXPECT_NEAR(841.9, a4.page_height, 0.5);
  ASSERT_EQ(1u, a4.words.size());
  const double middle = (a4.words[0].y_min + a4.words[0].y_max) / 2;
  EXPECT_GE(middle, 780.0);
  EXPECT_LE(middle, 792.0);
}

TEST(PdfRender, NothingDrawnGivesOneBlankPage) {
  TempFolder folder;
  const ReadBack pdf = Render("\x0F\x1Bl\x09\r\n   \r\n\x01");
  EXPECT_EQ(1, pdf.pages);
  EXPECT_TRUE(pdf.words.empty());
}

// Every printable byte of code page 437, one word each, comes back from the
// text layer as its own character.
TEST(PdfRender, EveryCodePage437GlyphInTheTextLayer) {
  TempFolder folder;
  const std::string ascii =
      "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
  const std::vector<std::string> high = {
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö", "ò",
      "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½",
      "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴",
      "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
      "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ",
      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■"};
  std::string bytes;
  std::vector<std::string> expected;
  for (size_t i = 0; i < ascii.size(); ++i) {
    bytes += ascii.substr(i, 1) + " ";
    expected.push_back(ascii.substr(i, 1));
    if (i % 16 == 15) bytes += "\r\n";
  }
  bytes += "\r\n";
  // 255 is the no-break space: see NoBreakSpaceIsABlankCell.
  for (int code = 128; code < 255; ++code) {
    bytes += std::string(1, static_cast<char>(code)) + " ";
    expected.push_back(high[code - 128]);
    if (code % 16 == 15) bytes += "\r\n";
  }
  const ReadBack pdf = Render(bytes);
  std::vector<std::string> got;
  for (const Word& w : pdf.words) got.push_back(w.text);
  ASSERT_EQ(expected.size(), got.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], got[i]) << "word " << i;
}

// Code 255 is drawn as U+00A0, which the text layer gives back as a blank
// cell between its neighbours.
TEST(PdfRender, NoBreakSpaceIsABlankCell) {
  TempFolder folder;
  const ReadBack pdf = Render(
      "A\xFF"
      "B");
  ASSERT_EQ(2u, pdf.words.size());
  ExpectPlaced(pdf, {"A", 1, 1, 0.0, 7.2});
  ExpectPlaced(pdf, {"B", 1, 1, 14.4, 7.2});
}

// A page cairo cannot draw (a cell of no width has no font matrix) gives no
// bytes and cairo's reason alone: the callers put their own words before it
// ("PDF not written: ", "cannot make the PDF: ").
TEST(PdfRender, AFailureGivesNoBytesAndTheReasonAlone) {
  const std::vector<Page> pages = {Page{{TextRun{0.0, 0.0, 0.0, "X"}}}};
  const PdfResult pdf = WritePdf(pages, Paper::kLetter);
  EXPECT_FALSE(pdf.ok());
  EXPECT_EQ("invalid matrix (not invertible)", pdf.error);
  EXPECT_TRUE(pdf.bytes.empty());
}

// The second job carries no set-up bytes and still prints condensed at the
// margin the first set.
TEST(PdfRender, SettingsCarryFromJobToJob) {
  TempFolder folder;
  StreamLayout layout;
  layout.Feed(kSetUp + "FIRST\r\n\r\n\r\n");
  const LaidOutJob first = layout.TakeJob();
  layout.Feed("SECOND");
  const LaidOutJob second = layout.TakeJob();
  ASSERT_EQ(1u, first.pages.size());
  const PdfResult pdf = WritePdf(second.pages, Paper::kLetter);
  ASSERT_TRUE(pdf.ok()) << pdf.error;
  const ReadBack back = ReadPdf(pdf.bytes);
  EXPECT_EQ(1, back.pages);
  ExpectPlaced(back, {"SECOND", 1, 1, 37.8, 25.2});
}

}  // namespace
}  // namespace korvant::pdf
