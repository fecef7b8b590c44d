/*
 * Turns parsed CSV rows into catalogue records and collects what is to be said about them. Header
 * runs once, before the rows: it appends to columns_ the field number of each column, 0 for one
 * passed over. Row uses that list to send each cell through Field, which rewrites line breaks,
 * numbers and dates and has ToCodePage turn the UTF-8 into code page 437 bytes. A problem makes
 * these return false, while a note is appended and the work goes on. The record is filled only
 * when no cell failed. Scratch members are overwritten by each row.
 */
#include "commands/import_row.h"

#include <algorithm>
#include <map>

#include "commands/record_text.h"
#include "core/coding.h"
#include "core/cp437.h"
#include "core/number.h"
#include "core/outside_text.h"
#include "core/utf8.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;
// Field's trial of a number and Row's storing of it both use this; with different values a number
// could pass the trial and still overflow when stored.
constexpr int kDecimals = 2;
constexpr const char* kDateLabel = "Date Purchased";
constexpr char32_t kOverflowGlyph = 0x2666;  // ♦, code 4, as export writes the overflow mark

// The Amount as a number is written elsewhere: a currency sign ($ € £ ¥)
// before or after it and blanks around it go (a text of blanks only stays
// as the form takes it: a zero); --decimal-comma reads "19,99" as 19.99.
std::string AmountText(std::string_view utf8, bool decimal_comma) {
  std::string text(TrimBlanks(utf8));
  if (text.empty()) return std::string(utf8);
  static const char* const kSigns[] = {"$", "\u20AC", "\u00A3", "\u00A5"};
  for (const char* sign : kSigns) {
    const std::string_view s(sign);
    if (text.starts_with(s)) {
      // One sign at most is removed, because the loop ends after the first match: "$5$" goes on as
      // "5$".
      text.erase(0, s.size());
    } else if (text.starts_with("-") && std::string_view(text).substr(1).starts_with(s)) {
      // The minus at index 0 is kept and the sign after it goes, so "-$5" becomes "-5".
      text.erase(1, s.size());
    } else if (text.ends_with(s)) {
      text.erase(text.size() - s.size());
    } else {
      continue;
    }
    // Trimmed again for a blank that stood between the sign and the digits, as in "5 €".
    text = std::string(TrimBlanks(text));
    break;
  }
  // Only a lone comma is taken as the decimal mark; "1,234,567" is left as it is.
  if (decimal_comma && std::count(text.begin(), text.end(), ',') == 1) std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// Whole, 1 or more digits, at most `most`.
bool Digits(std::string_view text, size_t most, int& value) {
  // The length limit also keeps value from overflowing an int; the callers here pass 2 or 4. After
  // a false return value may hold part of a number and is not to be used.
  if (text.empty() || text.size() > most) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// 02/29/00 passes with a two-digit year, while 02/29/1900 fails and 02/29/2000 passes with four.
bool LeapYear(int year, bool four_digits) {
  if (!four_digits) return year % 4 == 0;  // the century unknown: 00 counts as 2000
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A date written in `order` as the form stores a date, MM/DD/YY; "" when
// the text is none.
std::string FormDate(const std::string& text, DateOrder order) {
  const char separator = order == DateOrder::kIso ? '-' : '/';
  std::vector<std::string> parts;
  size_t at = 0;
  // Empty parts are kept, so "1//20" still gives three parts and is refused later, when Digits
  // meets the empty one.
  for (size_t next; (next = text.find(separator, at)) != std::string::npos; at = next + 1)
    parts.push_back(text.substr(at, next - at));
  parts.push_back(text.substr(at));
  if (parts.size() != 3) return "";
  const std::string& year_text = order == DateOrder::kIso ? parts[0] : parts[2];
  const std::string& month_text =
      order == DateOrder::kDmy ? parts[1] : (order == DateOrder::kIso ? parts[1] : parts[0]);
  const std::string& day_text = order == DateOrder::kDmy ? parts[0] : (order == DateOrder::kIso ? parts[2] : parts[1]);
  int year = 0, month = 0, day = 0;
  // Digits alone would let a year of one or three digits through.
  if (year_text.size() != 2 && year_text.size() != 4) return "";
  if (!Digits(year_text, 4, year) || !Digits(month_text, 2, month) || !Digits(day_text, 2, day)) return "";
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it is used as an index into kDays.
  if (month < 1 || month > 12 || day < 1) return "";
  const int days = kDays[month - 1] + (month == 2 && LeapYear(year, year_text.size() == 4) ? 1 : 0);
  if (day > days) return "";
  char out[16];
  // The century is dropped after the leap year test has used it: 2024-03-05 read as kIso gives
  // 03/05/24.
  std::snprintf(out, sizeof out, "%02d/%02d/%02d", month, day, year % 100);
  return out;
}

const char* DateForm(DateOrder order) {
  switch (order) {
    case DateOrder::kIso:
      return "YYYY-MM-DD or YY-MM-DD, --dates iso";
    case DateOrder::kMdy:
      return "MM/DD/YYYY or MM/DD/YY, --dates mdy";
    case DateOrder::kDmy:
      return "DD/MM/YYYY or DD/MM/YY, --dates dmy";
    case DateOrder::kAsWritten:
      break;
  }
  return "";
}

// Each line break (CR LF, LF or CR) of a quoted value as one blank.
int LineBreaksToBlanks(std::string& text) {
  int breaks = 0;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // The LF of a CR LF pair is skipped here, so "a\r\nb" becomes "a b" and counts one break,
      // not two.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
      ++breaks;
    } else {
      out += text[i];
    }
  }
  text = std::move(out);
  return breaks;
}

}  // namespace

// The table and the options are held by reference and have to outlive this object. If no label
// matches kDateLabel, date_field_ stays 0, which is no field's number, and no cell is read as a
// date. The overflow mark takes its width from the first numeric field of non-zero length.
ImportRows::ImportRows(const FieldTable& table, const ImportOptions& options)
    : table_(table), options_(options), values_(table.Count()) {
  for (int f = 1; f <= table_.Count(); ++f) {
    if (table_.Label(f) == kDateLabel) date_field_ = f;
    if (table_.Row(f).type == FieldType::kNumeric && overflow_mark_.empty())
      for (int i = 0; i < table_.Row(f).length; ++i) cp437::AppendUtf8(overflow_mark_, kOverflowGlyph);
  }
}

// Goes on after a problem, so that one run reports everything wrong with the header.
std::vector<ImportSaying> ImportRows::Header(const CsvRow& header) {
  std::vector<ImportSaying> said;
  auto say = [&](ImportKind kind, std::string words) { said.push_back({kind, header.line, std::move(words)}); };
  // Only stored fields are entered, so a column named after a field that is not stored counts as
  // unknown.
  std::map<std::string, int> fields;
  for (int f = 1; f <= table_.Count(); ++f)
    if (table_.IsStored(f)) fields[table_.Label(f)] = f;
  std::map<std::string, std::string> map(options_.map.begin(), options_.map.end());
  std::map<std::string, bool> names;  // the file's columns
  for (const CsvField& cell : header.fields) names[cell.text] = true;
  for (const auto& [from, to] : options_.map)
    if (!names.count(from)) say(ImportKind::kNotInFile, import_words::NotInFile("--map " + from + "=" + to, from));
  for (const std::string& column : options_.ignore)
    if (!names.count(column)) say(ImportKind::kNotInFile, import_words::NotInFile("--ignore " + column, column));

  std::vector<std::string> unknown;
  std::map<int, size_t> seen;  // field -> its column
  for (size_t column = 0; column < header.fields.size(); ++column) {
    const std::string& name = header.fields[column].text;
    int field = 0;
    // The order of these tests is the precedence: --ignore wins over --map, and --map over a
    // column's own name.
    if (std::find(options_.ignore.begin(), options_.ignore.end(), name) != options_.ignore.end()) {
      field = 0;
    } else if (auto mapped = map.find(name); mapped != map.end()) {
      // Throws std::out_of_range when the target is not the label of a stored field, so --map
      // targets have to be valid before Header is called.
      field = fields.at(mapped->second);
    } else if (auto it = fields.find(name); it != fields.end()) {
      field = it->second;
    } else if (!options_.ignore_unknown) {
      unknown.push_back(name);
    }
    if (field != 0) {
      // seen keeps the first column of a field, so a third one is also reported against the first.
      // Indexes count from 0 and the words from 1: indexes 0 and 2 are told as columns 1 and 3.
      if (auto was = seen.find(field); was != seen.end())
        say(ImportKind::kNamedTwice, import_words::NamedTwice(table_.Label(field), was->second + 1, column + 1));
      else
        seen[field] = column;
    }
    // Passed-over columns are entered too, as 0, to keep the indexes in step with the cells of a
    // row.
    columns_.push_back(field);
  }
  if (!unknown.empty()) {
    say(ImportKind::kUnknownColumns, import_words::UnknownColumns(unknown));
    said.push_back({ImportKind::kUnknownColumns, header.line, import_words::TheColumns(table_), true});
  }
  return said;
}

// Stops at the first character that cannot be stored; bytes then holds only what came before it.
bool ImportRows::ToCodePage(int field, int line, std::string_view utf8, std::string& bytes,
                            std::vector<ImportSaying>& said) {
  const std::string& label = table_.Label(field);
  // The overflow mark as export writes it is taken as the form stores it.
  const bool mark = table_.Row(field).type == FieldType::kNumeric && utf8 == overflow_mark_;
  bytes.clear();
  for (size_t at = 0; at < utf8.size();) {
    // Printable ASCII is itself.
    if (const unsigned char c = static_cast<unsigned char>(utf8[at]); c >= 0x20 && c < 0x7F) {
      bytes += static_cast<char>(c);
      ++at;
      continue;
    }
    const std::optional<char32_t> cp = NextCodePoint(utf8, at);
    if (!cp) {
      said.push_back({ImportKind::kNotUtf8, line, import_words::NotUtf8(label)});
      return false;
    }
    if (IsControlCharacter(*cp)) {
      said.push_back({ImportKind::kControl, line, import_words::Control(label, *cp)});
      return false;
    }
    // The overflow mark consists of such pictures, so a cell that is exactly the mark skips this
    // test and goes on to FromUnicode.
    if (const std::optional<uint8_t> control = cp437::ControlCodeOfGlyph(*cp); control && !mark) {
      said.push_back({ImportKind::kControlPicture, line, import_words::ControlPicture(label, *cp, *control)});
      return false;
    }
    if (const std::optional<uint8_t> code = cp437::FromUnicode(*cp)) {
      bytes += static_cast<char>(*code);
      continue;
    }
    // Without the replace option no nearest form is looked up, and the character is a problem.
    const std::optional<std::string> nearest = options_.replace ? nearest_.Of(*cp) : std::nullopt;
    if (!nearest) {
      said.push_back({ImportKind::kNotInCodePage, line, import_words::NotInCodePage(label, *cp, options_.replace)});
      return false;
    }
    std::string shown;
    // The nearest form is in code page bytes and may be several; it is turned back into UTF-8 for
    // the message only.
    for (unsigned char c : *nearest) cp437::AppendUtf8(shown, cp437::ToUnicode(c));
    said.push_back({ImportKind::kReplaced, line, import_words::Replaced(label, *cp, shown)});
    bytes += *nearest;
  }
  return true;
}

// The order of steps matters: signs, commas and dates are handled in the UTF-8 text, while the
// number and width tests need the converted bytes. It returns at the first problem, so a cell
// reports one at most, though notes may precede it.
bool ImportRows::Field(int field, const CsvField& in, std::string& typed, std::vector<ImportSaying>& said) {
  const std::string& label = table_.Label(field);
  const FieldRow& row = table_.Row(field);
  std::string& text = text_;
  text = in.text;
  if (in.quoted) {
    if (const int breaks = LineBreaksToBlanks(text); breaks > 0)
      said.push_back({ImportKind::kLineBreak, in.line, import_words::LineBreaks(label, breaks)});
  }
  const bool numeric = row.type == FieldType::kNumeric;
  if (numeric) text = AmountText(text, options_.decimal_comma);
  if (field == date_field_ && options_.dates != DateOrder::kAsWritten) {
    const std::string written(TrimBlanks(text));
    // A date cell of blanks only becomes empty text, which is no problem; an empty result from a
    // cell with text is one.
    text = written.empty() ? "" : FormDate(written, options_.dates);
    if (!written.empty() && text.empty()) {
      said.push_back({ImportKind::kNotDate, in.line, import_words::NotDate(label, written, DateForm(options_.dates))});
      return false;
    }
  }
  if (!ToCodePage(field, in.line, text, typed, said)) return false;

  // Compared with converted bytes, one per character: é takes two bytes in UTF-8 but one here.
  const size_t width = static_cast<size_t>(row.length);
  const bool mark = typed == std::string(width, kOverflowChar);
  if (numeric && !typed.empty() && !mark) {
    if (!IsNumericText(typed, true)) {
      said.push_back({ImportKind::kNotNumber, in.line, import_words::NotNumber(label, text)});
      return false;
    }
    // A trial of what Row will store, kept only on overflow. With six characters and two decimals,
    // 1234.50 would need seven and comes back as the overflow mark.
    const std::string stored = NormaliseNumber(ReadNumber(typed), row.length, kDecimals);
    if (stored == std::string(width, kOverflowChar)) {
      if (!options_.overflow_mark) {
        said.push_back({ImportKind::kAmountTooLarge, in.line, import_words::AmountTooLarge(label, text)});
        return false;
      }
      said.push_back({ImportKind::kOverflowMarkStored, in.line, import_words::OverflowMarkStored(label, text)});
      // The mark is exactly as wide as the field, so the width test can be skipped, and Row
      // recognises it and copies it unparsed.
      typed = stored;
      return true;
    }
  }
  if (typed.size() > width) {
    // A number is refused even with --cut, since losing characters could change its value.
    if (!options_.cut || numeric) {
      said.push_back({ImportKind::kTooLong, in.line, import_words::TooLong(label, row.length, typed.size())});
      return false;
    }
    typed.resize(width);
    said.push_back({ImportKind::kCut, in.line, import_words::Cut(label, row.length)});
  }
  // Only a text without any character is refused; a single blank passes.
  if (typed.empty() && field == kKeyField) {
    said.push_back({ImportKind::kEmptyProgram, in.line, import_words::EmptyProgram(label)});
    return false;
  }
  return true;
}

bool ImportRows::Row(const CsvRow& row, RecordBuffer& record, std::vector<ImportSaying>& said) {
  // Checked first because the loop below indexes the row's cells by the header's columns.
  if (row.fields.size() != columns_.size()) {
    said.push_back({ImportKind::kFieldsInRow, row.line, import_words::FieldCount(row.fields.size(), columns_.size())});
    return false;
  }
  // The texts as typed into the form, "" where Enter alone was pressed.
  std::vector<std::string>& typed = typed_;
  // Fields count from 1, so slot 0 stays unused.
  typed.resize(static_cast<size_t>(table_.Count()) + 1);
  for (std::string& t : typed) t.clear();
  std::vector<bool>& given = given_;
  given.assign(typed.size(), false);
  bool sound = true;
  for (size_t column = 0; column < columns_.size(); ++column) {
    const int field = columns_[column];
    if (field == 0) continue;
    given[static_cast<size_t>(field)] = true;
    // Goes on after a failed cell so that the problems of the whole row are reported together.
    if (!Field(field, row.fields[column], typed[static_cast<size_t>(field)], said)) sound = false;
  }
  // A Program the file has no column for is empty, as the form's would be.
  if (!given[kKeyField]) {
    said.push_back({ImportKind::kEmptyProgram, row.line, import_words::EmptyProgram(table_.Label(kKeyField))});
    sound = false;
  }
  if (!sound) return false;
  FieldValues& values = values_;
  // Runs over all stored fields, not just those with a column; the others still have the empty
  // text set above and become blanks.
  for (int field = 1; field <= table_.Count(); ++field) {
    if (!table_.IsStored(field)) continue;
    const FieldRow& r = table_.Row(field);
    const std::string& t = typed[static_cast<size_t>(field)];
    std::string& value = values.text[static_cast<size_t>(field)];
    const bool mark = t == std::string(static_cast<size_t>(r.length), kOverflowChar);
    if (t.empty()) {
      value.assign(static_cast<size_t>(r.length), ' ');  // Enter alone keeps the empty form's blanks
    } else if (r.type == FieldType::kNumeric && !mark) {
      value = NormaliseNumber(ReadNumber(t), r.length, kDecimals);
    } else {
      value = t;
      // Only pads: Field has already refused or cut a longer text.
      value.resize(static_cast<size_t>(r.length), ' ');
    }
  }
  FieldsToBuffer(table_, values, record);
  return true;
}

}  // namespace korvant
