/*
 * Puts one field on the form: place and type come from the field table, the colour from an array
 * by field number, and the text is written as it is or as a formatted amount.
 */
#include "entry/field_display.h"

#include <array>
#include <cassert>

#include "core/number.h"
#include "entry/data_entry.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

constexpr int kYellow = 14, kWhite = 15, kGreen = 10;

// Field 1..17 (index 0 unused).
constexpr std::array<int, kFieldCount + 1> kFieldColours = {
    0,
    kYellow,  // 1 Program
    kWhite,   // 2 Type
    kYellow,  // 3 Disk #
    kWhite,   // 4 Location
    kYellow,  // 5 Date Purchased
    kGreen,   // 6 Amount
    kYellow,  // 7 Other Programs on Disk
    kYellow, kYellow, kYellow, kYellow,           // 8-11 the marks
    kYellow, kYellow, kYellow, kYellow, kYellow,  // 12-16 the opinions
    kWhite,   // 17 Remarks
};

}  // namespace

int FieldColour(int field) {
  assert(field >= 1 && field <= kFieldCount);
  return kFieldColours[field];
}

void DataEntry::ShowField(int field, const std::string& text) {
  console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
  // These colours stay set after the return.
  console_.SetColours(FieldColour(field), 0);
  // Testing for empty first keeps text[0] from being examined on an empty string, which is then
  // formatted as a number.
  if (table_.Row(field).type == FieldType::kNumeric && (text.empty() || text[0] != kOverflowChar)) {
    WriteNumber(console_, NumberFormat::kAmount, ReadNumber(text));
  } else {
    console_.Write(text);
  }
}

}  // namespace korvant
