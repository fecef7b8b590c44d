/*
 * Puts what import has to say into words: functions that build the text of a single problem or
 * note, and two that sum up counts by kind. They take values already worked out, such as labels,
 * widths and code points, and return strings, printing nothing and keeping no state. The summaries
 * share Counts, which takes its short names from SummaryName and separates problems from notes
 * with IsNote. That split rests on the order of the ImportKind enumerators.
 */
#include "commands/import_words.h"

#include "commands/record_text.h"
#include "core/cp437.h"
#include "core/outside_text.h"
#include "core/plural.h"
#include "core/thousands.h"

namespace korvant {

namespace {

// A character as the problems show it: itself, then its code point.
std::string Character(char32_t cp) {
  std::string glyph;
  cp437::AppendUtf8(glyph, cp);
  return glyph + " (" + CodePointName(cp) + ")";
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind
// without a name. Such a kind would fall through to the empty string and show up in the summary as
// a bare count.
const char* SummaryName(ImportKind kind) {
  switch (kind) {
    case ImportKind::kNoHeader:
      return "no header row";
    case ImportKind::kUnknownColumns:
      return "columns not in the catalogue";
    case ImportKind::kNamedTwice:
      return "column named twice";
    case ImportKind::kNotInFile:
      return "option's column not in the file";
    case ImportKind::kFieldsInRow:
      return "number of fields";
    case ImportKind::kQuoting:
      return "quoting";
    case ImportKind::kLineEnds:
      return "lines end in CR alone";
    case ImportKind::kRowTooLong:
      return "row too long";
    case ImportKind::kTooManyRows:
      return "more rows than room";
    case ImportKind::kNotUtf8:
      return "not UTF-8";
    case ImportKind::kControl:
      return "control character";
    case ImportKind::kControlPicture:
      return "picture of a control code";
    case ImportKind::kNotInCodePage:
      return "not in code page 437";
    case ImportKind::kTooLong:
      return "longer than the field";
    case ImportKind::kEmptyProgram:
      return "empty Program";
    case ImportKind::kNotNumber:
      return "not a number";
    case ImportKind::kAmountTooLarge:
      return "Amount too large";
    case ImportKind::kNotDate:
      return "not a date";
    case ImportKind::kCatalogueToMend:
      return "catalogue to mend";
    case ImportKind::kRefused:
      return "add refused";
    case ImportKind::kOverflowMarkStored:
      // Six diamonds are written out here and in AmountTooLarge and OverflowMarkStored, while
      // ImportRows derives the mark from the field's length. A change of that length has to be
      // carried into these texts by hand.
      return "stored as \u2666\u2666\u2666\u2666\u2666\u2666";
    case ImportKind::kCut:
      return "cut";
    case ImportKind::kLineBreak:
      return "line break";
    case ImportKind::kReplaced:
      return "replaced";
  }
  return "";
}

// Adds up either the notes or the problems and lists each kind in brackets, in enum order. With
// notes true, 2 for kCut and 1 for kReplaced give a total of 3 with "cut: 2" and "replaced: 1" in
// the brackets.
std::string Counts(const std::map<ImportKind, int>& counts, bool notes, std::string_view one, std::string_view more) {
  int total = 0;
  std::string each;
  for (const auto& [kind, count] : counts) {
    // Kinds counted as 0 are left out, so they add no entry to the list.
    if (IsNote(kind) != notes || count == 0) continue;
    total += count;
    each += (each.empty() ? "" : ", ") + std::string(SummaryName(kind)) + ": " + std::to_string(count);
  }
  // With nothing counted the result is an empty string, not a line about zero problems.
  return total == 0 ? "" : Counted(total, one, more) + " (" + each + ")";
}

}  // namespace

// Every kind from kOverflowMarkStored on is a note. A new problem has to be placed before it in
// the enum and a new note after it, or the kind is summed up on the wrong side.
bool IsNote(ImportKind kind) { return kind >= ImportKind::kOverflowMarkStored; }

namespace import_words {

std::string NoHeader() { return "row: no header row (the column names)"; }

// Takes all unknown names at once, so the long advice on options is given once: "A" and "B" begin
// the text as "A, B: not columns". Header calls it only with at least one name; an empty list
// would begin with the colon.
std::string UnknownColumns(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list + (names.size() == 1 ? ": not a column" : ": not columns") +
         " of the catalogue (the columns are named as korvant export names them, case included; "
         "--map FROM=TO reads a column as one of them, --ignore COLUMN or --ignore-unknown passes over it)";
}

// Uses the same IsStored test as ImportRows::Header, so the list holds just the names that a
// header or a --map target can use.
std::string TheColumns(const FieldTable& table) {
  std::string list;
  for (int f = 1; f <= table.Count(); ++f)
    if (table.IsStored(f)) list += (list.empty() ? "" : ", ") + table.Label(f);
  return "the columns of the catalogue: " + list;
}

// Both positions are expected to count from 1; the caller has already added 1 to its indexes.
std::string NamedTwice(const std::string& label, size_t first, size_t second) {
  return label + ": named twice (columns " + std::to_string(first) + " and " + std::to_string(second) + ")";
}

// The option comes in as the user would write it, with its value: "--ignore Notes" and "Notes"
// give "--ignore Notes: the file has no column Notes".
std::string NotInFile(const std::string& option, const std::string& column) {
  return option + ": the file has no column " + column;
}

std::string FieldCount(size_t fields, size_t header) {
  return "row: " + Counted(fields, "field", "fields") + " where the header has " + std::to_string(header);
}

// Covers faults beyond quoting as well: a row that is too long and lines ending in CR alone have
// kinds of their own in SummaryName, so the kind of a saying has to be chosen apart from this
// text.
std::string Quoting(CsvReader::Fault fault) {
  switch (fault) {
    case CsvReader::Fault::kQuoteInside:
      return "row: a quote inside a field that does not start with one";
    case CsvReader::Fault::kTextAfterQuote:
      return "row: text after the closing quote of a field";
    case CsvReader::Fault::kNeverClosed:
      return "row: a quoted field that is never closed";
    case CsvReader::Fault::kRowTooLong:
      // The limit is taken from the reader's own constant, so the message follows when that
      // changes.
      return "row: longer than " + GroupThousands(static_cast<int64_t>(CsvReader::kMaxRowBytes)) +
             " bytes, the most a row may hold; the rest of the file is not read";
    case CsvReader::Fault::kCrAlone:
      return "the lines end in CR alone; import reads lines that end in CR LF or LF";
  }
  return "";
}

std::string TooManyRows(int room) {
  return "row: more rows than the catalogue has room for (" + GroupThousands(room) +
         "); the rest of the file is not read";
}

std::string NotUtf8(const std::string& label) { return label + ": not UTF-8 text"; }

// Names the code point without showing the character, unlike the texts built with Character,
// because a control character in the output could act on the terminal.
std::string Control(const std::string& label, char32_t cp) {
  return label + ": a control character (" + CodePointName(cp) + "), which no field may hold";
}

// The code is an int so that std::to_string gives its number: ♦ is told as control code 4.
std::string ControlPicture(const std::string& label, char32_t cp, int code) {
  return label + ": " + Character(cp) + " is the picture of control code " + std::to_string(code) +
         ", which no field may hold";
}

// When replacing was asked for, the added words tell that it was tried and found nothing.
std::string NotInCodePage(const std::string& label, char32_t cp, bool replace) {
  return label + ": " + Character(cp) + " is not a code page 437 character" +
         (replace ? ", and has no nearest form in it" : "");
}

// The length counts code page 437 bytes, which is one per character, so it can be compared
// directly with the width.
std::string TooLong(const std::string& label, int width, size_t length) {
  return label + ": longer than the field's " + std::to_string(width) + " characters (" + std::to_string(length) + ")";
}

std::string EmptyProgram(const std::string& label) {
  return label + ": empty (a record needs a Program; a blank will do)";
}

// ImportRows passes the text left after AmountText, so "$12x" is shown as 12x.
std::string NotNumber(const std::string& label, const std::string& shown) {
  return label + ": not a number the form accepts (" + shown + ")";
}

// The range follows from six characters with two decimals: 999.99 fills them, and a minus sign
// takes one place, which leaves -99.99. It is fixed text, like the diamonds.
std::string AmountTooLarge(const std::string& label, const std::string& shown) {
  return label + ": " + shown +
         " is more than the field holds (-99.99 to 999.99; --overflow-mark stores it as the form does, "
         "\u2666\u2666\u2666\u2666\u2666\u2666)";
}

// Unlike the Amount's messages this shows the cell as written, apart from blanks around it; form
// is the pattern that DateForm gives for the chosen order.
std::string NotDate(const std::string& label, const std::string& shown, const std::string& form) {
  return label + ": " + shown + " is not a date (" + form + ")";
}

std::string CatalogueToMend() {
  return "KORVANT.DAT: the catalogue's files disagree, and import does not mend them: run the program or "
         "korvant rebuild first";
}

std::string OverflowMarkStored(const std::string& label, const std::string& shown) {
  return label + ": " + shown + " stored as \u2666\u2666\u2666\u2666\u2666\u2666, as the form stores it";
}

std::string Cut(const std::string& label, int width) {
  return label + ": cut to " + std::to_string(width) + " characters";
}

std::string LineBreaks(const std::string& label, int count) {
  return label + ": " +
         (count == 1 ? std::string("a line break became a blank")
                     : std::to_string(count) + " line breaks became blanks");
}

// by_utf8 has to be UTF-8 already; the caller converts the code page bytes it stores before
// passing them here.
std::string Replaced(const std::string& label, char32_t cp, const std::string& by_utf8) {
  return label + ": " + Character(cp) + " replaced by " + by_utf8;
}

// Together with NoteCounts this covers each kind exactly once, since both split the same map with
// IsNote.
std::string ProblemCounts(const std::map<ImportKind, int>& counts) {
  return Counts(counts, false, "problem", "problems");
}

std::string NoteCounts(const std::map<ImportKind, int>& counts) { return Counts(counts, true, "note", "notes"); }

}  // namespace import_words

}  // namespace korvant
