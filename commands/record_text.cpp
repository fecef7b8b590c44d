/*
 * Turns a record's stored bytes into text field by field, and separately tells whether they
 * include control codes. ExportTexts blanks the zero bytes, then sends numeric fields through
 * NumberText and the others through trailing-blank trimming; ToUtf8 converts whatever is not
 * printed as a number. HoldsControlCodes reads the record afresh, so it still sees the zeros that
 * ExportTexts hides.
 */
#include "commands/record_text.h"

#include <algorithm>
#include <cstdio>

#include "core/coding.h"
#include "core/cp437.h"
#include "core/number.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;
constexpr int kDecimals = 2;

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  // Unsigned, so that a byte such as 0x82 reaches the table as 130 and not as a negative number.
  for (unsigned char b : bytes) cp437::AppendUtf8(out, cp437::ToUnicode(b));
  return out;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

// A plain decimal number: an optional minus first, digits, at most one
// point, at least one digit.
bool IsPlainNumber(std::string_view text) {
  size_t i = text.starts_with('-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A lone "-" or "." passes the loop but has no digit, so it is refused here.
  return digit;
}

bool IsOverflowMarker(std::string_view text) {
  return !text.empty() && text.find_first_not_of(kOverflowChar) == std::string_view::npos;
}

// The unsigned parameter matters: as a signed char, 0x82 would be negative and count as below
// 0x20.
bool IsControlCode(unsigned char code) { return code < 0x20 || code == 0x7F; }

std::string NumberText(std::string_view stored) {
  const std::string bare = WithoutBlanks(stored);
  if (bare.empty()) return "";
  // Tests the text with its blanks, so only a field filled with markers passes; two markers and
  // four blanks fall through to the next line.
  if (IsOverflowMarker(stored)) return ToUtf8(stored);
  if (!IsPlainNumber(bare)) return ToUtf8(bare);
  double value = ReadNumber(bare);
  // Minus zero equals 0, so the assignment drops its sign.
  if (value == 0) value = 0;  // no "-0.00"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", kDecimals, value);
  return text;
}

}  // namespace

std::vector<std::string> ExportTexts(const FieldTable& table, const RecordBuffer& record) {
  std::vector<std::string> texts(static_cast<size_t>(table.Count()) + 1);
  for (int field = 1; field <= table.Count(); ++field) {
    if (!table.IsStored(field)) continue;
    std::string stored = record.FieldView(table.StoredNumber(field));
    // 0 is shown as a blank, on the screen as here (its place in the table
    // is U+0000, a raw control character in any text).
    std::replace(stored.begin(), stored.end(), '\0', ' ');
    std::string& text = texts[static_cast<size_t>(field)];
    if (table.Row(field).type == FieldType::kNumeric) {
      text = NumberText(stored);
    } else {
      text = ToUtf8(WithoutTrailingBlanks(stored));
      if (text.empty() && field == kKeyField) text = " ";
    }
  }
  return texts;
}

bool HoldsControlCodes(const FieldTable& table, const RecordBuffer& record) {
  for (int field = 1; field <= table.Count(); ++field) {
    if (!table.IsStored(field)) continue;
    const std::string stored = record.FieldView(table.StoredNumber(field));
    // Only a field made up wholly of markers is skipped; one marker beside a blank still counts.
    if (table.Row(field).type == FieldType::kNumeric && IsOverflowMarker(stored)) continue;
    if (std::any_of(stored.begin(), stored.end(), [](char c) { return IsControlCode(static_cast<unsigned char>(c)); }))
      return true;
  }
  return false;
}

}  // namespace korvant
