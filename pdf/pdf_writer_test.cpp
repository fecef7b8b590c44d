// The renderer end to end on small byte fixtures: bytes through the layout
// and the writer, positions read back from the PDF with pdftotext -bbox.
// The fixtures give positions on the form (8.5 x 11 in, 66 lines); on the
// paper they are scaled and moved as FormOnPaper says. A word at column c of
// line k must start within 2 pt of the expected left edge, and its box's
// middle must sit in line k's band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/pdf_test_support.h"
#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"

namespace korvant::pdf {
namespace {

using pdf_testing::ExpectEveryWordInside;
using pdf_testing::FormOnPaper;
using pdf_testing::kA4Form;
using pdf_testing::kLetterForm;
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
  double x_pt;      // expected left edge on the form
  double width_pt;  // expected width on the form: characters times the cell
};

struct Case {
  const char* name;
  std::string bytes;
  int pages;
  std::vector<Placed> words;
};

void ExpectPlaced(const ReadBack& pdf, const Placed& p, const FormOnPaper& form = kLetterForm) {
  const Word* w = pdf.Find(p.word);
  ASSERT_NE(nullptr, w) << p.word;
  EXPECT_EQ(p.page, w->page) << p.word;
  EXPECT_NEAR(form.X(p.x_pt), w->x_min, 2.0) << p.word;
  EXPECT_NEAR(p.width_pt * form.scale, w->x_max - w->x_min, 2.0) << p.word;
  const double middle = (w->y_min + w->y_max) / 2;
  EXPECT_GE(middle, form.LineTop(p.line)) << p.word;
  EXPECT_LE(middle, form.LineBottom(p.line)) << p.word;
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
      {"the report's set-up: margin of 9 condensed cells", kSetUp + "KORVANT", 1, {{"KORVANT", 1, 1, 37.8, 29.4}}},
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
       {{"KORVANT", 1, 1, 37.8, 29.4},
        {"Page", 1, 1, 75.6, 16.8},
        {"-1", 1, 1, 96.6, 8.4},
        {"Date", 1, 2, 105.0, 16.8},
        {"-", 1, 2, 126.0, 4.2},
        {"01/02/90", 1, 2, 134.4, 33.6}}},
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
       {{Repeat("Q", 128), 1, 1, 37.8, 128 * 4.2}, {"R", 1, 2, 37.8, 4.2}}},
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
      {"Esc @ resets pitch and margin", "\x0F\x1Bl\x09\x1B@\r\nRESET", 1, {{"RESET", 1, 1, 0.0, 36.0}}},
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

// A4 and Letter give the same layout, scaled: the fixtures' positions hold
// on A4 through its own placement.
TEST(PdfRender, PaperSizes) {
  TempFolder folder;
  // The set-up inside the job moves down a line as the printer did.
  const std::string bytes = "TOP  10 CPI\r\n" + kSetUp + "CONDENSED" + Repeat("\r\n", 63) + "BOTTOM";
  const std::vector<Placed> words = {{"TOP", 1, 1, 0.0, 21.6},
                                     {"10", 1, 1, 36.0, 14.4},
                                     {"CPI", 1, 1, 57.6, 21.6},
                                     {"CONDENSED", 1, 3, 37.8, 37.8},
                                     {"BOTTOM", 1, 66, 37.8, 25.2}};
  const ReadBack letter = Render(bytes);
  EXPECT_NEAR(612.0, letter.page_width, 0.5);
  EXPECT_NEAR(792.0, letter.page_height, 0.5);
  for (const Placed& p : words) ExpectPlaced(letter, p, kLetterForm);
  const ReadBack a4 = Render(bytes, Paper::kA4);
  EXPECT_NEAR(595.3, a4.page_width, 0.5);
  EXPECT_NEAR(841.9, a4.page_height, 0.5);
  EXPECT_EQ(words.size(), a4.words.size());
  for (const Placed& p : words) ExpectPlaced(a4, p, kA4Form);
}

// A glyph at each corner of what the carriage reaches: column 1 with no
// margin and the 80th cell of 10 cpi, on lines 1 and 66, and a condensed
// line from the report's margin to the carriage's end. Every box stays a
// quarter inch inside every edge of both papers.
TEST(PdfRender, EveryGlyphAtLeast18PtFromEachEdge) {
  TempFolder folder;
  const std::string corners = "A" + Repeat(" ", 78) + "B" + Repeat("\r\n", 33) + kSetUp + Repeat("W", 128) + "\x1B@" +
                              Repeat("\r\n", 31) + "C" + Repeat(" ", 78) + "D";
  for (const auto& [paper, name] : {std::pair{Paper::kLetter, "Letter"}, std::pair{Paper::kA4, "A4"}}) {
    const ReadBack pdf = Render(corners, paper);
    EXPECT_EQ(1, pdf.pages) << name;
    ASSERT_EQ(5u, pdf.words.size()) << name;
    ExpectEveryWordInside(pdf, 18.0, name);
    const FormOnPaper& form = paper == Paper::kLetter ? kLetterForm : kA4Form;
    ExpectPlaced(pdf, {"A", 1, 1, 0.0, 7.2}, form);
    ExpectPlaced(pdf, {"B", 1, 1, 568.8, 7.2}, form);
    ExpectPlaced(pdf, {"C", 1, 66, 0.0, 7.2}, form);
    ExpectPlaced(pdf, {"D", 1, 66, 568.8, 7.2}, form);
  }
}

// Streams of every kind the layout acts on, made from fixed seeds: text in
// runs of many widths, blanks, line ends, form feeds, margins, pitches, line
// spacings and advances of any parameter, unknown sequences. On either
// paper no word comes nearer an edge than 18 pt.
TEST(PdfRender, VariedStreamsStayInsideThePrintableArea) {
  TempFolder folder;
  const std::vector<std::string> pieces = {"\r\n",
                                           "\n",
                                           "\f",
                                           "\x0F",
                                           "\x12",
                                           "\x1BM",
                                           "\x1BP",
                                           "\x1B@",
                                           "\x1B"
                                           "0",
                                           "\x1B"
                                           "1",
                                           "\x1B"
                                           "2"};
  const std::vector<std::string> with_parameter = {"\x1Bl", "\x1B!",
                                                   "\x1B"
                                                   "3",
                                                   "\x1B"
                                                   "A",
                                                   "\x1BJ"};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    uint32_t state = seed;
    auto next = [&state](uint32_t below) {
      state = state * 1664525u + 1013904223u;
      return (state >> 8) % below;
    };
    std::string bytes;
    for (int piece = 0; piece < 300; ++piece) {
      const uint32_t kind = next(10);
      if (kind < 5) {
        for (uint32_t n = next(140) + 1; n > 0; --n) bytes += static_cast<char>(33 + next(94));
      } else if (kind == 5) {
        bytes += std::string(next(100) + 1, ' ');
      } else if (kind < 8) {
        bytes += pieces[next(static_cast<uint32_t>(pieces.size()))];
      } else {
        bytes += with_parameter[next(static_cast<uint32_t>(with_parameter.size()))];
        bytes += static_cast<char>(next(256));
      }
    }
    for (const auto& [paper, name] : {std::pair{Paper::kLetter, "Letter"}, std::pair{Paper::kA4, "A4"}}) {
      ExpectEveryWordInside(Render(bytes, paper), 18.0, std::string(name) + " seed " + std::to_string(seed));
    }
  }
}

// The 66 lines of a page keep one spacing: 12 pt of the form, 11.29 pt on
// Letter and 10.97 pt on A4; the page keeps its columns and proportions, and
// the words of column 1, each placed from the one before, the margin.
TEST(PdfRender, TheSixtySixLinesAreEvenlySpaced) {
  TempFolder folder;
  std::string bytes;
  for (int line = 1; line <= 66; ++line) bytes += "L" + std::to_string(line) + "\r\n";
  for (const auto& [paper, step] : {std::pair{Paper::kLetter, 11.294}, std::pair{Paper::kA4, 10.966}}) {
    const ReadBack pdf = Render(bytes, paper);
    EXPECT_EQ(1, pdf.pages);
    ASSERT_EQ(66u, pdf.words.size());
    ExpectEveryWordInside(pdf, 18.0, "66 lines");
    for (int line = 1; line <= 66; ++line) {
      const Word& w = pdf.words[static_cast<size_t>(line - 1)];
      EXPECT_EQ("L" + std::to_string(line), w.text);
      if (line > 1) {
        EXPECT_NEAR(step, w.y_min - pdf.words[static_cast<size_t>(line - 2)].y_min, 0.01) << w.text;
      }
      EXPECT_NEAR(pdf.words[0].x_min, w.x_min, 0.01) << w.text;
    }
  }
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
  // The set-up's line end at the top of the first job took no line.
  const PdfResult first_pdf = WritePdf(first.pages, Paper::kLetter);
  ASSERT_TRUE(first_pdf.ok()) << first_pdf.error;
  ExpectPlaced(ReadPdf(first_pdf.bytes), {"FIRST", 1, 1, 37.8, 21.0});
}

}  // namespace
}  // namespace korvant::pdf
