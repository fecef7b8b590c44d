/*
 * Checks the field table together with the RecordBuffer laid out from it. The built-in table is
 * compared with a layout written out by hand; small made-up tables then reach cases it does not
 * have: a display-only field, records over 255 bytes and too many slots. FieldsToBuffer and
 * BufferToFields carry values between a FieldValues and the buffer, and the tests look at the
 * bytes in between. Fields, slots and stored numbers count from 1, byte offsets from 0.
 */
#include "core/field_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/record_buffer.h"

namespace korvant {
namespace {

// The layout table of the seventeen fields, written out by hand: length,
// zero-based column and row, type, first record byte.
struct Expected {
  int length, column, row;
  char type;
  int first_byte;
};
// Each first byte is the one before plus that field's length: 0, 25, 25 + 18 = 43, 43 + 6 = 49.
// The last field starts at 143 and its 63 bytes end the record at 206.
const Expected kLayout[17] = {
    {25, 10, 2, 'A', 0},   {18, 41, 2, 'A', 25},   {6, 67, 2, 'A', 43},   {23, 11, 4, 'A', 49},  {8, 50, 4, 'A', 72},
    {6, 67, 4, 'N', 80},   {48, 25, 6, 'A', 86},   {1, 16, 8, 'A', 134},  {1, 36, 8, 'A', 135},  {1, 51, 8, 'A', 136},
    {1, 68, 8, 'A', 137},  {1, 25, 10, 'A', 138},  {1, 40, 10, 'A', 139}, {1, 50, 10, 'A', 140}, {1, 60, 10, 'A', 141},
    {1, 70, 10, 'A', 142}, {63, 10, 12, 'A', 143},
};

TEST(FieldTable, BuiltInTableIsTheLayoutTable) {
  const FieldTable table = FieldTable::BuiltIn();
  const RecordBuffer buffer(table);
  ASSERT_EQ(17, table.Count());
  EXPECT_EQ(206, table.RecordLength());
  EXPECT_EQ(206, buffer.Length());
  ASSERT_EQ(17, buffer.StoredCount());
  for (int i = 1; i <= 17; ++i) {
    const Expected& e = kLayout[i - 1];
    SCOPED_TRACE("field " + std::to_string(i));
    EXPECT_EQ(e.length, table.Row(i).length);
    EXPECT_EQ(e.column, table.Row(i).column);
    EXPECT_EQ(e.row, table.Row(i).row);
    EXPECT_EQ(e.type, static_cast<char>(table.Row(i).type));
    EXPECT_EQ(e.row + 1, table.ScreenRow(i));
    EXPECT_EQ(e.column + 1, table.ScreenCol(i));
    // With no display-only row, field number and stored number agree, so the same `i` serves the
    // table and the buffer's views.
    EXPECT_EQ(e.first_byte, table.SortOffset(i));
    EXPECT_EQ(e.first_byte, buffer.FieldViewPlace(i).offset);
    EXPECT_EQ(e.length, buffer.FieldViewPlace(i).width);
  }
  // 206 bytes fit within one slot's 255, so the other slots stay at width 0.
  EXPECT_EQ(1, buffer.SlotCount());
  EXPECT_EQ(206, buffer.SlotWidth(1));
  for (int k = 2; k <= kMaxSlots; ++k) EXPECT_EQ(0, buffer.SlotWidth(k)) << "slot " << k;
}

TEST(RecordBuffer, EmptyFieldsMakeARecordOfBlanksThatIsLive) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  // Starts from zero bytes, so a byte that FieldsToBuffer failed to write would show up as a NUL
  // in the comparison below.
  buffer.Blank();
  FieldValues values(17);
  FieldsToBuffer(table, values, buffer);
  EXPECT_EQ(std::string(206, ' '), buffer.Text());
  // Blanks are not zero bytes: a record with nothing filled in still counts as live.
  EXPECT_FALSE(buffer.IsDeleted());
}

TEST(RecordBuffer, FieldsLandAtTheirBytesCutAndPadded) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  // Entry 0 of `text` is not a field; entries 1 to 17 match the field numbers.
  FieldValues values(17);
  values.text[1] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";  // 30 characters: cut to 25
  values.text[2] = "Utility";
  values.text[6] = " 12.50";
  values.text[8] = "XY";  // a mark: cut to one byte
  values.text[17] = "last";
  FieldsToBuffer(table, values, buffer);
  std::string expected = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 0-24
  expected += "Utility" + std::string(11, ' ');        // 25-42
  expected += std::string(6, ' ');                     // 43-48
  expected += std::string(23, ' ');                    // 49-71
  expected += std::string(8, ' ');                     // 72-79
  expected += " 12.50";                                // 80-85
  expected += std::string(48, ' ');                    // 86-133
  expected += "X";                                     // 134
  expected += std::string(8, ' ');                     // 135-142
  expected += "last" + std::string(59, ' ');           // 143-205
  ASSERT_EQ(206u, expected.size());
  EXPECT_EQ(expected, buffer.Text());
}

TEST(RecordBuffer, BufferToFieldsGivesFullViewsAndTheAmountsNumber) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  // 9 + 16 + 55 = 80 bytes come first, which puts the amount at bytes 80 to 85; 120 more make 206.
  std::string bytes = "Program X" + std::string(16, ' ') + std::string(55, ' ') + " 12.35" + std::string(120, ' ');
  ASSERT_EQ(206u, bytes.size());
  buffer.Bytes().assign(bytes.begin(), bytes.end());
  FieldValues values(17);
  BufferToFields(table, buffer, values);
  EXPECT_EQ("Program X" + std::string(16, ' '), values.text[1]);  // trailing blanks kept
  EXPECT_EQ(" 12.35", values.text[6]);
  EXPECT_DOUBLE_EQ(12.35, values.numeric[6]);
  // Field 1 is text, so no number is read from it.
  EXPECT_EQ(0.0, values.numeric[1]);

  buffer.SetFieldView(6, std::string(6, '\x04'));  // the overflow marker reads as 0
  BufferToFields(table, buffer, values);
  EXPECT_EQ(0.0, values.numeric[6]);
}

TEST(RecordBuffer, BlankMakesADeletedRecord) {
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  buffer.SetFieldView(1, "X");
  buffer.Blank();
  EXPECT_EQ(std::string(206, '\0'), buffer.Text());
  EXPECT_TRUE(buffer.IsDeleted());
  // The last byte is set so that a test looking only at the start of the record would fail.
  buffer.Bytes()[205] = 'x';  // any byte set makes it live
  EXPECT_FALSE(buffer.IsDeleted());
}

TEST(RecordBuffer, DisplayOnlyFieldIsLeftOutOfTheRecord) {
  const FieldTable table({{5, 0, 0, FieldType::kText},
                          {3, 10, 0, FieldType::kDisplayOnly},
                          {4, 20, 0, FieldType::kNumeric},
                          {2, 30, 0, FieldType::kText}});
  // 5 + 4 + 2; the display-only field's 3 bytes are not counted.
  EXPECT_EQ(11, table.RecordLength());
  RecordBuffer buffer(table);
  ASSERT_EQ(3, buffer.StoredCount());
  // Views go by stored number, not field number: view 2 is field 3 and view 3 is field 4.
  EXPECT_EQ(0, buffer.FieldViewPlace(1).offset);
  EXPECT_EQ(5, buffer.FieldViewPlace(2).offset);  // closes up over the display-only field
  EXPECT_EQ(4, buffer.FieldViewPlace(2).width);
  EXPECT_EQ(9, buffer.FieldViewPlace(3).offset);
  // SortOffset takes the field number instead, so field 4 names the same byte as view 3.
  EXPECT_EQ(9, table.SortOffset(4));
  // Stored fields are numbered past the display-only one, which has none.
  EXPECT_EQ(1, table.StoredNumber(1));
  EXPECT_EQ(0, table.StoredNumber(2));
  EXPECT_EQ(2, table.StoredNumber(3));
  EXPECT_EQ(3, table.StoredNumber(4));

  FieldValues values(4);
  // The leading "" fills the unused entry 0. "ZZZ" belongs to the display-only field and must not
  // reach the record.
  values.text = {"", "ab", "ZZZ", "1.5", "cd"};
  FieldsToBuffer(table, values, buffer);
  // "ab" padded to 5, "1.5" padded to 4, then "cd": 11 bytes.
  EXPECT_EQ("ab   1.5 cd", buffer.Text());

  FieldValues read(4);
  // Set before reading, to show that BufferToFields passes over this entry instead of emptying it.
  read.text[2] = "kept";
  BufferToFields(table, buffer, read);
  EXPECT_EQ("ab   ", read.text[1]);
  EXPECT_EQ("kept", read.text[2]);  // display-only fields keep their text
  EXPECT_EQ("1.5 ", read.text[3]);
  EXPECT_DOUBLE_EQ(1.5, read.numeric[3]);
  EXPECT_EQ("cd", read.text[4]);
}

TEST(RecordBuffer, SecondSlotOpensAtTheFieldThatWouldPass255Bytes) {
  // 200 + 55 fill slot 1 exactly; the next field opens slot 2.
  const FieldTable table({{200, 0, 0, FieldType::kText},
                          {55, 0, 1, FieldType::kText},
                          {1, 0, 2, FieldType::kText},
                          {100, 0, 3, FieldType::kText},
                          {155, 0, 4, FieldType::kText},
                          {10, 0, 5, FieldType::kText}});
  RecordBuffer buffer(table);
  EXPECT_EQ(521, buffer.Length());
  ASSERT_EQ(3, buffer.SlotCount());
  EXPECT_EQ(255, buffer.SlotWidth(1));
  // Slot 2 holds 1 + 100 = 101; the next 155 would make 256, one too many, so that field opens
  // slot 3, where 155 + 10 = 165.
  EXPECT_EQ(101, buffer.SlotWidth(2));
  EXPECT_EQ(165, buffer.SlotWidth(3));
  EXPECT_EQ(0, buffer.SlotWidth(4));
  // Offsets run through the whole record and do not start again at each slot: field 3 opens slot 2
  // at byte 255.
  EXPECT_EQ(255, buffer.FieldViewPlace(3).offset);
  EXPECT_EQ(256, buffer.FieldViewPlace(4).offset);
  EXPECT_EQ(356, buffer.FieldViewPlace(5).offset);
  EXPECT_EQ(511, buffer.FieldViewPlace(6).offset);

  buffer.SetSlotView(2, "slot two");
  // The 8 characters are padded with 93 blanks to the slot's 101 bytes.
  EXPECT_EQ("slot two" + std::string(93, ' '), buffer.SlotView(2));
  // Field 3 is the first byte of slot 2, so it sees what was written through the slot: both views
  // share the same bytes.
  EXPECT_EQ("s", buffer.FieldView(3));
  // A slot that was not opened reads as empty text.
  EXPECT_EQ("", buffer.SlotView(4));

  // Is deleted looks at slot 1 only.
  buffer.Blank();
  // Slot 3 now holds text while slot 1 is still all zero bytes.
  buffer.SetSlotView(3, "x");
  EXPECT_TRUE(buffer.IsDeleted());
}

TEST(RecordBuffer, ATableNeedingANinthSlotIsRefused) {
  // Eight fields of 200 bytes fill the eight slots; a ninth has no slot.
  std::vector<FieldRow> rows(8, FieldRow{200, 0, 0, FieldType::kText});
  EXPECT_EQ(8, RecordBuffer(FieldTable(rows)).SlotCount());
  rows.push_back(FieldRow{56, 0, 0, FieldType::kText});  // 200 + 56 passes 255
  // The refusal comes from the buffer's constructor; the same rows are within a FieldTable's own
  // limits, as each length is at most 255.
  EXPECT_THROW(RecordBuffer{FieldTable(rows)}, std::length_error);
}

}  // namespace
}  // namespace korvant
