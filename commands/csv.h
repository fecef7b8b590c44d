// Comma-separated values as RFC 4180 has them: written with a field quoted
// only where it must be (a comma, a quote, CR or LF in it) and CR LF after
// every row; read with CR LF or LF line ends and a UTF-8 byte-order mark
// allowed at the start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvant {

// Appends one row, CR LF included.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);

struct CsvField {
  std::string text;
  int line = 0;  // the line of the file it starts on (from 1)
};

struct CsvRow {
  int line = 0;  // the line it starts on
  std::vector<CsvField> fields;
};

struct CsvProblem {
  int line = 0;
  std::string what;
};

// Splits the file into rows. A fault of the quoting spoils its row, which is
// left out with a problem; reading goes on at the next row, except after a
// quote that is never closed (the rest of the file is inside it). A file
// whose lines end in CR alone is one problem on line 1 and no rows.
void ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::vector<CsvProblem>& problems);

// Whether the first line end of `text` is a CR alone (an old Mac's line
// ends): read on, the whole file would be one row with a CR in every cell.
bool FirstLineEndsInCrAlone(std::string_view text);

}  // namespace korvant
