// The report's fixed layout as data: where each printed field and each
// heading word stands on a 132-column printer line, the page length and the
// underline. Print positions count from 1 at the start of a printed line
// (the printer's own left margin is not counted).
#pragma once

#include <span>
#include <string_view>

namespace korvant {

inline constexpr int kPrinterWidth = 132;
inline constexpr int kLinesPerPage = 50;
inline constexpr int kUnderlineLength = 124;
inline constexpr int kBlankLinesBeforeLaterPages = 10;
inline constexpr std::string_view kPrintedReportTitle = "KORVANT";

// One field of the report line: its full stored text printed at `position`,
// followed by one blank.
struct ReportColumn {
  int position;
  int field;
};

// One word of the heading line, printed at `position` as it stands (the
// trailing blank is part of the text; "PRO-----" has none).
struct HeadingWord {
  int position;
  std::string_view text;
};

// Thirteen of the seventeen fields; Date Purchased, Amount, Other Programs
// on Disk and Remarks are never printed.
std::span<const ReportColumn> ReportLineColumns();
std::span<const HeadingWord> HeadingWords();

}  // namespace korvant
