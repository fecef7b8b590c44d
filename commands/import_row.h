// The checks of import, in one place: the header row against the
// catalogue's columns (and --map, --ignore, --ignore-unknown), and each
// row, field by field, into the record the form's Add would store, with
// what is said about it (import_words.h): line breaks, the Amount's
// currency signs, decimal commas and overflow, dates, the code page with
// its control pictures and nearest forms, the field widths and --cut.
#pragma once

#include <string>
#include <vector>

#include "commands/csv.h"
#include "commands/import.h"
#include "commands/import_words.h"
#include "core/cp437.h"
#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

class ImportRows {
 public:
  ImportRows(const FieldTable& table, const ImportOptions& options);

  // Reads the header: the field of each column. Returns what is wrong with
  // it (nothing: the rows can be read).
  std::vector<ImportSaying> Header(const CsvRow& header);

  // One row into `record`, as the form's Add would fill it; appends what is
  // said about it to `said`, in column order. True when it holds no problem.
  bool Row(const CsvRow& row, RecordBuffer& record, std::vector<ImportSaying>& said);

 private:
  // One column's text (UTF-8) as code page 437 bytes for `field`; false
  // after a problem.
  bool Field(int field, const CsvField& in, std::string& typed, std::vector<ImportSaying>& said);
  bool ToCodePage(int field, int line, std::string_view utf8, std::string& bytes, std::vector<ImportSaying>& said);

  const FieldTable& table_;
  const ImportOptions& options_;
  int date_field_ = 0;
  std::string overflow_mark_;  // the Amount's overflow mark as export writes it (UTF-8)
  std::vector<int> columns_;   // the field of each column; 0: passed over
  cp437::Transliteration nearest_;
  // Used again from row to row.
  std::vector<std::string> typed_;
  std::vector<bool> given_;
  std::string text_;
  FieldValues values_;
};

}  // namespace korvant
