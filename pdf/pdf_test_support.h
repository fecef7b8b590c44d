// Test support for the PDF tests (header only): a PDF read back through
// poppler's pdftotext -bbox and pdfinfo, so that positions are those of the
// file itself, and where the form's points land on each paper.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace korvant::pdf_testing {

struct Word {
  int page;  // from 1
  double x_min, y_min, x_max, y_max;
  std::string text;  // UTF-8
};

struct ReadBack {
  int pages = 0;
  double page_width = 0, page_height = 0;
  std::vector<Word> words;
  // The first word with this text, or nullptr.
  const Word* Find(const std::string& text) const {
    for (const Word& w : words) {
      if (w.text == text) return &w;
    }
    return nullptr;
  }
};

inline std::string Unescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},
                                                          {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::string(from).size(), to);
    }
  }
  return s;
}

// Where a point of the 8.5 x 11 in form lands on the paper: the form
// (612 x 792 pt) scaled by one factor into the paper less 18 pt at each edge
// and centred there. Letter: 576 / 612 across (756 / 792 would allow more),
// 745.41 pt tall, so 5.29 pt more above and below. A4 (595.276 x 841.89):
// 559.276 / 612, 723.77 pt tall, 41.06 pt more above and below.
struct FormOnPaper {
  double scale, left, top;
  double X(double form_x) const { return left + form_x * scale; }
  double Y(double form_y) const { return top + form_y * scale; }
  // The band of form line k (12(k-1)..12k pt down the form).
  double LineTop(int line) const { return Y(12.0 * (line - 1)); }
  double LineBottom(int line) const { return Y(12.0 * line); }
};
inline constexpr FormOnPaper kLetterForm{576.0 / 612.0, 18.0, 23.294};
inline constexpr FormOnPaper kA4Form{559.276 / 612.0, 18.0, 59.061};

// Every word's box at least `margin` points inside each edge of its page.
// A glyph in column 1 with no margin stands on the 18 pt line itself, and
// cairo writes each text position relative to the last, to six digits: it
// reads back up to a few hundred-thousandths of a point either side of the
// line, so a thousandth is allowed for the file's rounding.
inline void ExpectEveryWordInside(const ReadBack& pdf, double margin, const std::string& label) {
  constexpr double kRounding = 0.001;
  ASSERT_FALSE(pdf.words.empty()) << label;
  for (const Word& w : pdf.words) {
    EXPECT_GE(w.x_min, margin - kRounding) << label << ": " << w.text << " on page " << w.page;
    EXPECT_GE(w.y_min, margin - kRounding) << label << ": " << w.text << " on page " << w.page;
    EXPECT_LE(w.x_max, pdf.page_width - margin + kRounding) << label << ": " << w.text << " on page " << w.page;
    EXPECT_LE(w.y_max, pdf.page_height - margin + kRounding) << label << ": " << w.text << " on page " << w.page;
  }
}

// The report program's printer set-up: condensed, a margin of 9 cells, CR LF.
inline const std::string kReportSetUp = "\x0F\x1Bl\x09\r\n";

// The names in the current (temporary) folder, sorted: what a run left.
inline std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes `pdf` into the current (temporary) folder and reads it back.
inline ReadBack ReadPdf(const std::string& pdf) {
  korvant::testing::TempFolder::Write("read_back.pdf", pdf);
  const int status = std::system("pdftotext -bbox read_back.pdf read_back.html 2>pdftotext.err");
  EXPECT_EQ(0, status) << korvant::testing::TempFolder::Read("pdftotext.err");
  const std::string html = korvant::testing::TempFolder::Read("read_back.html");
  ReadBack out;
  static const std::regex token(
      R"re(<page width="(-?[0-9.]+)" height="(-?[0-9.]+)">|<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">(.*?)</word>)re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), token); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      ++out.pages;
      out.page_width = std::stod(m[1]);
      out.page_height = std::stod(m[2]);
    } else {
      out.words.push_back(
          Word{out.pages, std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]), Unescape(m[7])});
    }
  }
  return out;
}

// The page count pdfinfo reads from `pdf`, or -1 when it cannot read it.
inline int PdfInfoPages(const std::string& pdf) {
  korvant::testing::TempFolder::Write("info.pdf", pdf);
  if (std::system("pdfinfo info.pdf >pdfinfo.out 2>pdfinfo.err") != 0) return -1;
  static const std::regex pages_line(R"re((^|\n)Pages: +([0-9]+))re");
  const std::string info = korvant::testing::TempFolder::Read("pdfinfo.out");
  std::smatch m;
  if (!std::regex_search(info, m, pages_line)) return -1;
  return std::stoi(m[2]);
}

}  // namespace korvant::pdf_testing
