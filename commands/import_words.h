// What korvant import says about a file, in one place: every kind of
// problem (a row or the file at fault: nothing is imported) and of note (a
// row imported otherwise than it was written, and how), each with its words
// and the name a summary counts it under. import --help and the manual page
// list them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "commands/csv.h"
#include "core/field_table.h"

namespace korvant {

enum class ImportKind {
  // Problems, in the order a summary lists them.
  kNoHeader,         // row: no header row (the column names)
  kUnknownColumns,   // Title, Year: not columns of the catalogue (...)
  kNamedTwice,       // Program: named twice (columns 1 and 3)
  kNotInFile,        // --map Titel=Program: the file has no column Titel
  kFieldsInRow,      // row: 2 fields where the header has 6
  kQuoting,          // row: a quote inside a field that does not start with one (and two more)
  kLineEnds,         // the lines end in CR alone; import reads lines that end in CR LF or LF
  kRowTooLong,       // row: longer than 65,536 bytes, ...; the rest of the file is not read
  kTooManyRows,      // row: more rows than the catalogue has room for (M); ...
  kNotUtf8,          // Type: not UTF-8 text
  kControl,          // Type: a control character (U+0009), which no field may hold
  kControlPicture,   // Remarks: ♪ (U+266A) is the picture of control code 13, which no field may hold
  kNotInCodePage,    // Type: € (U+20AC) is not a code page 437 character
  kTooLong,          // Program: longer than the field's 25 characters (26)
  kEmptyProgram,     // Program: empty (a record needs a Program; a blank will do)
  kNotNumber,        // Amount ($): not a number the form accepts (12a)
  kAmountTooLarge,   // Amount ($): 1234 is more than the field holds (...)
  kNotDate,          // Date Purchased: 2019-02-30 is not a date (YYYY-MM-DD, --dates iso)
  kCatalogueToMend,  // KORVANT.DAT: the catalogue's files disagree, ...
  kRefused,          // not added: what the catalogue said
  // Notes, likewise.
  kOverflowMarkStored,  // Amount ($): 1234 stored as ♦♦♦♦♦♦, as the form stores it (--overflow-mark)
  kCut,                 // Remarks: cut to 63 characters
  kLineBreak,           // Remarks: a line break became a blank
  kReplaced,            // Type: – (U+2013) replaced by -
};

bool IsNote(ImportKind kind);

// One thing said about the file: "FILE:LINE: " and the words.
struct ImportSaying {
  ImportKind kind;
  int line = 0;
  std::string words;
  bool goes_on = false;  // a second line of the one before: not counted again
};

// How each is worded. `label` is a column of the catalogue; `shown` a value
// of the file as the user wrote it (UTF-8).
namespace import_words {

std::string NoHeader();
std::string UnknownColumns(const std::vector<std::string>& names);
// The line after UnknownColumns: the seventeen labels.
std::string TheColumns(const FieldTable& table);
std::string NamedTwice(const std::string& label, size_t first, size_t second);
std::string NotInFile(const std::string& option, const std::string& column);
std::string FieldCount(size_t fields, size_t header);
std::string Quoting(CsvReader::Fault fault);
std::string TooManyRows(int room);
std::string NotUtf8(const std::string& label);
std::string Control(const std::string& label, char32_t cp);
std::string ControlPicture(const std::string& label, char32_t cp, int code);
std::string NotInCodePage(const std::string& label, char32_t cp, bool replace);
std::string TooLong(const std::string& label, int width, size_t length);
std::string EmptyProgram(const std::string& label);
std::string NotNumber(const std::string& label, const std::string& shown);
std::string AmountTooLarge(const std::string& label, const std::string& shown);
std::string NotDate(const std::string& label, const std::string& shown, const std::string& form);
std::string CatalogueToMend();
std::string OverflowMarkStored(const std::string& label, const std::string& shown);
std::string Cut(const std::string& label, int width);
std::string LineBreaks(const std::string& label, int count);
std::string Replaced(const std::string& label, char32_t cp, const std::string& by_utf8);

// The counts of a summary: "3 problems (longer than the field: 2, not a
// number: 1)", "1 note (cut: 1)"; "" when there are none of the kind.
std::string ProblemCounts(const std::map<ImportKind, int>& counts);
std::string NoteCounts(const std::map<ImportKind, int>& counts);

}  // namespace import_words

}  // namespace korvant
