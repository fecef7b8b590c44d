// Comma-separated values as RFC 4180 has them: written with a field quoted
// only where it must be (a comma, a quote, CR or LF in it) and CR LF after
// every row; read as a stream, row by row, with CR LF or LF line ends and a
// UTF-8 byte-order mark allowed at the start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace korvant {

// Appends one row, CR LF included.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields);

struct CsvField {
  std::string text;
  int line = 0;         // the line of the file it starts on (from 1)
  bool quoted = false;  // it was written in quotes (a line break may be in it)
};

struct CsvRow {
  int line = 0;  // the line it starts on
  std::vector<CsvField> fields;
};

// The rows of an input, one at a time: it holds one row and one chunk of
// the input at most, whatever the input's length, so that a file of any
// size (or a standard input that never ends) is read in bounded memory.
class CsvReader {
 public:
  // The most bytes a row (its line ends included) may take.
  static constexpr size_t kMaxRowBytes = 64 * 1024;

  enum class Got {
    kRow,        // `row` is the next row
    kProblem,    // a fault of the quoting or a row too long: the row is
                 // left out; ProblemLine() and Problem() say it
    kEnd,        // nothing more is read (the end, or after a problem that
                 // ends the reading)
    kReadError,  // the input could not be read: ReadError() says why
  };
  enum class Fault {
    kQuoteInside,     // a quote inside a field that does not start with one
    kTextAfterQuote,  // text after the closing quote of a field
    kNeverClosed,     // a quote never closed: the reading ends
    kRowTooLong,      // a row past kMaxRowBytes: the reading ends
    kCrAlone,         // the first line ends in CR alone: the reading ends
  };

  explicit CsvReader(Input& input) : input_(input) {}
  Got Next(CsvRow& row);
  // After kProblem: the line it is at and what it is.
  int ProblemLine() const { return problem_line_; }
  Fault Problem() const { return problem_; }
  const Status& ReadError() const { return read_error_; }

 private:
  enum class Parse { kRow, kProblem, kProblemEnding, kMore };
  Parse ParseRow(CsvRow& row, size_t& used);
  // Reads the next chunk onto the buffer; false at the end or on an error.
  bool Fill();

  Input& input_;
  std::string buffer_;  // the bytes read and not yet taken
  size_t at_ = 0;       // where the next row starts in buffer_
  int line_ = 1;        // its line
  bool started_ = false, at_end_ = false, ended_ = false;
  Status read_error_;
  int problem_line_ = 0;
  Fault problem_ = Fault::kQuoteInside;
};

}  // namespace korvant
