#include "report/report_layout.h"

#include "report/field_text.h"
#include "report/report_columns.h"
#include "screen/number_format.h"

namespace korvant {

void ReportLayout::PrintRecord(const FieldTable& table, const RecordBuffer& buffer) {
  if (lines_left_ <= 0) PageHeader();
  ReportLine(table, buffer);
  --lines_left_;
}

void ReportLayout::PageHeader() {
  ++page_number_;
  if (page_number_ > 1) {
    for (int i = 0; i < kBlankLinesBeforeLaterPages; ++i) {
      printer_.Print(" ");
      printer_.LineEnd();
    }
  }
  // The title line carries a bare line feed before the date: the printer
  // advances without returning the carriage, so "Date -" stands further right.
  printer_.Print(kPrintedReportTitle);
  printer_.Print("  ");
  printer_.Print("Page -");
  printer_.Print(NumberText(page_number_));
  printer_.Print("\n");
  printer_.Print("Date - ");
  printer_.Print(date_text_);
  printer_.LineEnd();
  for (int i = 0; i < 2; ++i) {
    printer_.Print(" ");
    printer_.LineEnd();
  }
  for (const HeadingWord& word : HeadingWords()) {
    printer_.Tab(word.position);
    printer_.Print(word.text);
  }
  // 124 characters do not fit after the 124 of the heading line: the width
  // rule ends that line first, so the underline stands on a line of its own.
  printer_.Print(std::string(kUnderlineLength, '='));
  printer_.LineEnd();
  lines_left_ = kLinesPerPage;
}

void ReportLayout::ReportLine(const FieldTable& table, const RecordBuffer& buffer) {
  for (const ReportColumn& column : ReportLineColumns()) {
    printer_.Tab(column.position);
    // A display-only field prints nothing; the tabs keep the columns.
    printer_.Print(ReportFieldBytes(table, buffer, column.field));
    printer_.Print(" ");
  }
  printer_.Print(" ");
  printer_.LineEnd();
}

}  // namespace korvant
