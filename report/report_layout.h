// The printed report: one 125-character line per selected record under a
// page header that repeats every 50 lines. No form feed is ever sent; a
// later page is set off by ten blank lines, and a new report follows the
// last line of the one before with nothing between. The column positions
// are the table of report/report_columns.h.
#pragma once

#include <string>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/printer.h"

namespace korvant {

class ReportLayout {
 public:
  ReportLayout(Printer& printer, std::string date_text) : printer_(printer), date_text_(std::move(date_text)) {}

  // Start of a report (and of a redo or another copy): the next record
  // brings the header of page 1.
  void StartReport() {
    page_number_ = 0;
    lines_left_ = 0;
  }
  // Print record: the page header when the page is full (or none is begun
  // yet), then the report line of the record in `buffer`.
  void PrintRecord(const FieldTable& table, const RecordBuffer& buffer);
  // End of a report: nothing is sent; lines left keeps its value.
  void EndReport() { page_number_ = 0; }

  int PageNumber() const { return page_number_; }
  int LinesLeft() const { return lines_left_; }

 private:
  void PageHeader();
  void ReportLine(const FieldTable& table, const RecordBuffer& buffer);

  Printer& printer_;
  std::string date_text_;
  int page_number_ = 0;
  int lines_left_ = 0;
};

}  // namespace korvant
