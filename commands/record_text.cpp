#include "commands/record_text.h"

#include <cstdio>
#include <optional>

#include "core/cp437.h"
#include "core/number.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;
constexpr int kDecimals = 2;

std::string ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) cp437::AppendUtf8(out, cp437::ToUnicode(b));
  return out;
}

std::string WithoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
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
  return digit;
}

bool IsOverflowMarker(std::string_view text) {
  return !text.empty() && text.find_first_not_of(kOverflowChar) == std::string_view::npos;
}

std::string NumberText(std::string_view stored) {
  const std::string bare = WithoutBlanks(stored);
  if (bare.empty()) return "";
  if (IsOverflowMarker(stored)) return ToUtf8(stored);
  if (!IsPlainNumber(bare)) return ToUtf8(bare);
  double value = ReadNumber(bare);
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
    const std::string stored = record.FieldView(table.StoredNumber(field));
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

std::optional<char32_t> NextCodePoint(std::string_view utf8, size_t& at) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  int more = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    more = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + static_cast<size_t>(more) >= utf8.size()) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = static_cast<unsigned char>(utf8[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  static const char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += static_cast<size_t>(more) + 1;
  return cp;
}

std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

}  // namespace korvant
