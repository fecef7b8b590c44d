// Test support for the PDF tests (header only): a PDF read back through
// poppler's pdftotext -bbox, so that positions are those of the file itself.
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

}  // namespace korvant::pdf_testing
