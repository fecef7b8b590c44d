// A record's fields as the texts that export writes: UTF-8, each stored
// byte turned into its code page 437 glyph by the table the screen uses;
// import takes them back by the same table (commands/import_row.h), so that
// an exported catalogue imports to the same texts.
#pragma once

#include <optional>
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
std::vector<std::string> ExportTexts(const FieldTable& table, const RecordBuffer& record);

// The next code point of `utf8` from `at` (moved past it), or nothing for a
// byte sequence that is not UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& at);

// A code point as the messages name it: "U+0009".
std::string CodePointName(char32_t cp);

}  // namespace korvant
