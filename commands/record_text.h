// A record's fields as the texts that export writes: UTF-8, each stored
// byte turned into its code page 437 glyph by the table the screen uses;
// import takes them back by the same table (commands/import_row.h), so that
// an exported catalogue imports to the same texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/field_table.h"
#include "core/record_buffer.h"

namespace korvant {

// The texts of the stored fields, 1..table.Count() (index 0 unused; a
// display-only field gives ""). A text loses its trailing blanks, a Program
// of blanks only stays one blank; a numeric field is its number with two
// decimals, "" when blank, its overflow markers as they are, or its text
// without blanks when it does not read as a number.
// A control code (0 to 31, 127), which the form never types, is written as
// its code page 437 glyph, as the screen shows it, 0 as a blank.
std::vector<std::string> ExportTexts(const FieldTable& table, const RecordBuffer& record);

// Whether a stored field holds a control code, which only damage or an old
// file makes: the Amount's overflow marker across its width, the form's
// own, excepted.
bool HoldsControlCodes(const FieldTable& table, const RecordBuffer& record);

}  // namespace korvant
