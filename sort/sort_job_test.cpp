/*
 * Exercises the sort job on byte strings held in memory, in the order a run needs the steps: the
 * command file is parsed into a SortJob, the job is applied to record data, and the resulting
 * record numbers are encoded. The sorting tests build their jobs directly rather than through the
 * parser, so a parser fault does not upset them. Expected lists hold record numbers, which count
 * from 1 in the order the records are joined, and deleted records use up a number too.
 */
#include "sort/sort_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sort/sort_test_support.h"

namespace korvant {
namespace {

using testing::CatalogueRecord;
using testing::CommandFile;
using testing::DataFile;
using testing::DeletedRecordBytes;
using testing::kAmountLength;
using testing::kAmountOffset;
using testing::kProgramLength;
using testing::kRecordLength;

using List = std::vector<int16_t>;

// --- command file ---------------------------------------------------------

TEST(ParseCommandFile, ReadsTheReportProgramsBytesForTheAmount) {
  // The blanks around each number are trimmed by the parser. The field passes the bounds check
  // because 80 + 6 = 86 is within 206.
  CommandFileResult r = ParseCommandFile("KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ("KORVANT.DAT", r.job.data_file_name);
  EXPECT_EQ(206, r.job.record_length);
  EXPECT_EQ(SortType::kNumber, r.job.type);
  EXPECT_EQ(6, r.job.field_length);
  EXPECT_EQ(80, r.job.field_offset);
}

TEST(ParseCommandFile, AcceptsEveryFormOfASoundFile) {
  struct Case {
    const char* label;
    std::string bytes;
    SortType type;
    int64_t length, offset;
  };
  // The field 17 case sits exactly on the limit: 143 + 63 = 206, and only a sum above the record
  // length is refused. Line ends may be mixed because each line is cut at its LF and then loses
  // one CR, if it has one.
  const Case cases[] = {
      {"field 1", "KORVANT.DAT\r\n 206 \r\nA\r\n 25 \r\n 0 \r\n", SortType::kText, 25, 0},
      {"field 17, ends at the record's end", "KORVANT.DAT\r\n 206 \r\nA\r\n 63 \r\n 143 \r\n", SortType::kText, 63,
       143},
      {"LF alone", "KORVANT.DAT\n 206 \nN\n 6 \n 80 \n", SortType::kNumber, 6, 80},
      {"mixed line ends", "KORVANT.DAT\n 206 \r\nN\n 6 \r\n 80 \n", SortType::kNumber, 6, 80},
      {"no blanks, plus sign, blanks around the type", "KORVANT.DAT\r\n+206\r\n N \r\n6\r\n   80\r\n",
       SortType::kNumber, 6, 80},
  };
  for (const Case& c : cases) {
    CommandFileResult r = ParseCommandFile(c.bytes);
    // An assertion that ends the test, because after an error the job is filled only up to the
    // faulty line and the checks below would compare defaults.
    ASSERT_TRUE(r.ok()) << c.label << ": " << r.error;
    EXPECT_EQ("KORVANT.DAT", r.job.data_file_name) << c.label;
    EXPECT_EQ(206, r.job.record_length) << c.label;
    EXPECT_EQ(c.type, r.job.type) << c.label;
    EXPECT_EQ(c.length, r.job.field_length) << c.label;
    EXPECT_EQ(c.offset, r.job.field_offset) << c.label;
  }
}

TEST(ParseCommandFile, RefusesEachMalformedFileWithItsMessage) {
  // Lines 2 to 5 of a sound file, to vary one at a time.
  auto file = [](std::string name, std::string length, std::string type, std::string field_length, std::string offset) {
    // Takes std::string rather than C strings so that a name with a zero byte inside reaches the
    // parser whole.
    return name + "\r\n" + length + "\r\n" + type + "\r\n" + field_length + "\r\n" + offset + "\r\n";
  };
  // Cutting 3 characters from this text removes the final blank, CR and LF. Five lines are still
  // counted, so the refusal comes from the missing line end and not from the line count.
  const std::string good = file("KORVANT.DAT", " 206 ", "A", " 25 ", " 0 ");
  struct Case {
    const char* label;
    std::string bytes;
    const char* error;
  };
  // The parser stops at the first fault, and the line count and the last line end are checked
  // before any line is read, so each case has a single message. The 20-digit length is refused as
  // soon as its running value passes 2147483647, long before 64 bits could overflow. In the last
  // case offset plus length is 4294967294, which would not fit in 32 bits but does in the 64 used.
  const Case cases[] = {
      {"empty", "", "QUIKSORT.CMD: 0 lines, expected 5"},
      {"four lines", "KORVANT.DAT\r\n 206 \r\nA\r\n 25 \r\n", "QUIKSORT.CMD: 4 lines, expected 5"},
      {"an empty sixth line", good + "\r\n", "QUIKSORT.CMD: 6 lines, expected 5"},
      {"last line cut short", good.substr(0, good.size() - 3), "QUIKSORT.CMD line 5: no line end"},
      {"CR alone ends no line", "KORVANT.DAT\r 206 \rA\r 25 \r 0 \r", "QUIKSORT.CMD: 1 lines, expected 5"},
      {"no name", file("", " 206 ", "A", " 25 ", " 0 "), "QUIKSORT.CMD line 1: no data file name"},
      {"parent folder", file("../KORVANT.DAT", " 206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 1: data file name \"../KORVANT.DAT\" is not a plain "
       "file name in this folder"},
      {"sub-folder", file("DATA/KORVANT.DAT", " 206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 1: data file name \"DATA/KORVANT.DAT\" is not a "
       "plain file name in this folder"},
      {"DOS path", file("C:\\KORVANT.DAT", " 206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 1: data file name \"C:\\KORVANT.DAT\" is not a "
       "plain file name in this folder"},
      {"dot-dot alone", file("..", " 206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 1: data file name \"..\" is not a plain file name "
       "in this folder"},
      {"control character, shown escaped", file(std::string("KORVANT.DAT\0X", 13), " 206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 1: data file name \"KORVANT.DAT\\x00X\" is not a "
       "plain file name in this folder"},
      {"record length a word", file("KORVANT.DAT", " 2O6 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is not a number"},
      {"record length blank", file("KORVANT.DAT", "  ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is not a number"},
      {"record length with a point", file("KORVANT.DAT", " 206.0 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is not a number"},
      {"record length 0", file("KORVANT.DAT", " 0 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is below 1"},
      {"record length negative", file("KORVANT.DAT", "-206 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is below 1"},
      {"record length huge", file("KORVANT.DAT", " 99999999999999999999 ", "A", " 25 ", " 0 "),
       "QUIKSORT.CMD line 2: record length is too large"},
      {"type Z", file("KORVANT.DAT", " 206 ", "Z", " 25 ", " 0 "),
       "QUIKSORT.CMD line 3: sort type \"Z\" is not A or N"},
      {"type lower case", file("KORVANT.DAT", " 206 ", "a", " 25 ", " 0 "),
       "QUIKSORT.CMD line 3: sort type \"a\" is not A or N"},
      {"type empty", file("KORVANT.DAT", " 206 ", "", " 25 ", " 0 "),
       "QUIKSORT.CMD line 3: sort type \"\" is not A or N"},
      {"type two letters", file("KORVANT.DAT", " 206 ", "AN", " 25 ", " 0 "),
       "QUIKSORT.CMD line 3: sort type \"AN\" is not A or N"},
      {"field length a word", file("KORVANT.DAT", " 206 ", "A", " x ", " 0 "),
       "QUIKSORT.CMD line 4: field length is not a number"},
      {"field length 0", file("KORVANT.DAT", " 206 ", "A", " 0 ", " 0 "),
       "QUIKSORT.CMD line 4: field length is below 1"},
      {"offset a word", file("KORVANT.DAT", " 206 ", "A", " 25 ", " - "),
       "QUIKSORT.CMD line 5: field offset is not a number"},
      {"offset negative", file("KORVANT.DAT", " 206 ", "A", " 25 ", "-1 "),
       "QUIKSORT.CMD line 5: field offset is negative"},
      {"field one byte past the record", file("KORVANT.DAT", " 206 ", "A", " 64 ", " 143 "),
       "QUIKSORT.CMD line 5: field at offset 143 of length 64 lies outside "
       "the record of 206 bytes"},
      {"field beyond the record, largest numbers",
       file("KORVANT.DAT", " 2147483647 ", "A", " 2147483647 ", " 2147483647 "),
       "QUIKSORT.CMD line 5: field at offset 2147483647 of length 2147483647 "
       "lies outside the record of 2147483647 bytes"},
  };
  for (const Case& c : cases) {
    CommandFileResult r = ParseCommandFile(c.bytes);
    EXPECT_EQ(c.error, r.error) << c.label;
  }
}

// --- sorting ----------------------------------------------------------------

SortJob ProgramJob() { return {"KORVANT.DAT", kRecordLength, SortType::kText, kProgramLength, 0}; }
// The values follow SortJob's member order, where the field length comes before the offset.
// Swapping the two would still compile.
SortJob AmountJob() { return {"KORVANT.DAT", kRecordLength, SortType::kNumber, kAmountLength, kAmountOffset}; }

List Sorted(const std::string& data, const SortJob& job) {
  SortResult r = SortRecords(data, job);
  // EXPECT rather than ASSERT, since GoogleTest's fatal assertions work only in functions
  // returning void. A refused job yields an empty list here, so the caller's comparison goes on
  // without harm.
  EXPECT_TRUE(r.ok()) << r.error;
  return r.record_numbers;
}

TEST(SortRecords, TextFieldByUnsignedByteValue) {
  // The literal for record 3 is split after \x82 because the c of "clair" is a hex digit and would
  // be taken into the escape.
  std::string data = DataFile({
      CatalogueRecord("beta"),   // 1
      CatalogueRecord("Alpha"),  // 2
      CatalogueRecord("\x82"
                      "clair"),   // 3: above every ASCII letter
      CatalogueRecord("alpha"),   // 4
      CatalogueRecord(""),        // 5: all blanks, still live
      CatalogueRecord("Alpha2"),  // 6
  });
  // A blank (32) sorts below digits and letters, which puts 5 first and "Alpha" before "Alpha2";
  // capitals come before small letters. Byte 0x82 is 130 unsigned, but as a signed char it would
  // be -126 and put record 3 first.
  EXPECT_EQ((List{5, 2, 6, 4, 1, 3}), Sorted(data, ProgramJob()));
}

TEST(SortRecords, LeavesOutDeletedRecordsOnly) {
  std::string almost_deleted = DeletedRecordBytes();
  // Index 205 is the last of the record's 206 bytes. A record counts as deleted only if all its
  // bytes are zero, so a test that looked at the sort field alone, or stopped one byte early,
  // would lose record 4.
  almost_deleted[205] = 1;  // one byte set outside the sort field
  std::string data = DataFile({
      DeletedRecordBytes(),          // 1
      CatalogueRecord("Editor"),     // 2
      DeletedRecordBytes(),          // 3
      almost_deleted,                // 4: field is zeros, sorts first
      CatalogueRecord("Assembler"),  // 5
      DeletedRecordBytes(),          // 6
  });
  // The records left keep their numbers in the file: 4, 5 and 2, not 1 to 3 renumbered after the
  // deleted ones are dropped.
  EXPECT_EQ((List{4, 5, 2}), Sorted(data, ProgramJob()));
}

TEST(SortRecords, EqualFieldsKeepRecordNumberOrder) {
  // Enough ties that an unstable sort would almost surely mix them. Every
  // third record is "A" (Amount 1), the others "B" (Amount 2, written in two
  // ways that read the same).
  std::string data;
  List expected_a, expected_b;
  for (int n = 1; n <= 200; ++n) {
    bool a = n % 3 == 0;
    // Odd B records get "  2.00" and even ones "2     ". Comparing the amounts as text would
    // separate the two forms, while comparing values leaves them tied.
    data += CatalogueRecord(a ? "Same A" : "Same B", a ? "  1.00" : n % 2 ? "  2.00" : "2     ");
    (a ? expected_a : expected_b).push_back(static_cast<int16_t>(n));
  }
  // The 66 multiples of 3 come first (3, 6, ... 198), then the other 134 numbers (1, 2, 4, ...
  // 200), each group ascending. One list serves both jobs because name and amount split the
  // records alike.
  List expected = expected_a;
  expected.insert(expected.end(), expected_b.begin(), expected_b.end());
  EXPECT_EQ(expected, Sorted(data, ProgramJob())) << "by Program";
  EXPECT_EQ(expected, Sorted(data, AmountJob())) << "by Amount";
}

TEST(SortRecords, NumericFieldByItsDecimalReading) {
  // Each text fills the six-byte amount field exactly, so the blanks inside the quotes are part of
  // the case.
  const char* amounts[] = {
      " 12.35",                    // 1
      "  5.00",                    // 2: by text it would come before 1 and 3
      " -5.00",                    // 3
      "   .50",                    // 4
      "\x04\x04\x04\x04\x04\x04",  // 5: the overflow marker reads as 0
      "999.99",                    // 6
      "1E2   ",                    // 7: 100
      "2.5D1 ",                    // 8: 25
      " 1 2  ",                    // 9: blanks inside the digits: 12
      "-  3.5",                    // 10: blanks after the sign: -3.5
      "  0.00",                    // 11: ties with 5, comes after it
      "7x9.00",                    // 12: reading stops at the x: 7
      "1E-1  ",                    // 13: 0.1
      "-1E999",                    // 14: too large: below every other
  };
  std::string data;
  for (const char* amount : amounts) data += CatalogueRecord("P", amount);
  // As values: minus infinity, -5, -3.5, 0, 0, 0.1, 0.5, 5, 7, 12, 12.35, 25, 100, 999.99. The
  // only tie is the two zeros, 5 and 11, which stay in record order.
  EXPECT_EQ((List{14, 3, 10, 5, 11, 13, 4, 2, 12, 9, 1, 8, 7, 6}), Sorted(data, AmountJob()));
}

TEST(SortRecords, NumericTiesAndTextWithoutNumberKeepRecordOrder) {
  std::string data = DataFile({
      CatalogueRecord("P", "  1.00"),  // 1
      CatalogueRecord("P", "  0.00"),  // 2
      CatalogueRecord("P", "      "),  // 3: blanks read as 0
      CatalogueRecord("P", " 1.000"),  // 4: same value as 1, other text
      CatalogueRecord("P", "abc   "),  // 5: no number: 0
  });
  // Two groups of ties: records 2, 3 and 5 read as 0, then 1 and 4 as 1.
  EXPECT_EQ((List{2, 3, 5, 1, 4}), Sorted(data, AmountJob()));
}

TEST(SortRecords, FieldAtTheRecordsLastBytes) {
  // Record length 4, field = bytes 2-3: a wrong offset or length shows.
  SortJob job{"D", 4, SortType::kText, 2, 2};
  // The records are "zzbb", "aacc" and "zzaa", with fields "bb", "cc" and "aa", hence 3, 1, 2.
  // Sorting from offset 0 would give 2, 1, 3 instead. The last field ends on the final byte of the
  // data.
  EXPECT_EQ((List{3, 1, 2}), Sorted(std::string("zzbbaacczzaa", 12), job));
}

TEST(SortRecords, EmptyFileOrOnlyDeletedRecordsGiveAnEmptyList) {
  EXPECT_EQ(List{}, Sorted("", ProgramJob()));
  EXPECT_EQ(List{}, Sorted(DataFile({DeletedRecordBytes(), DeletedRecordBytes()}), AmountJob()));
}

TEST(SortRecords, HoldsUpTo32767Records) {
  // One-byte records make the byte count equal the record count. 32767 is the largest int16_t, so
  // the last record's number just fits the list.
  SortJob job{"KORVANT.DAT", 1, SortType::kText, 1, 0};
  std::string data(32767, 'x');
  data[32766] = 'a';  // the last record sorts first
  List list = Sorted(data, job);
  ASSERT_EQ(32767u, list.size());
  EXPECT_EQ(32767, list.front());
  // The x's all tie and follow in record order from 1, which leaves 32766 at the back.
  EXPECT_EQ(1, list[1]);
  EXPECT_EQ(32766, list.back());
}

TEST(SortRecords, RefusesSizesNoListCanHold) {
  struct Case {
    const char* label;
    size_t size;
    int64_t record_length;
    const char* error;
  };
  // The second case has 65537 bytes: divided by 2 that is 32768 whole records, one too many, and
  // the odd byte is not counted.
  const Case cases[] = {
      {"32768 records", 32768, 1,
       "KORVANT.DAT: 32768 records, more than the 32767 a sorted list can "
       "hold"},
      {"32768 records and a part", 32768 * 2 + 1, 2,
       "KORVANT.DAT: 32768 records, more than the 32767 a sorted list can "
       "hold"},
  };
  for (const Case& c : cases) {
    SortJob job{"KORVANT.DAT", c.record_length, SortType::kText, 1, 0};
    SortResult r = SortRecords(std::string(c.size, 'x'), job);
    EXPECT_EQ(c.error, r.error) << c.label;
    EXPECT_TRUE(r.record_numbers.empty()) << c.label;
    // CheckDataSize needs only the size, not the bytes, so it can refuse before data is loaded.
    // SortRecords takes its error from the same function, so both must give the same text.
    EXPECT_EQ(c.error, CheckDataSize(c.size, job).ForStderr()) << c.label;
  }
}

TEST(SortRecords, APartRecordAtTheEndIsLeftOutWithANote) {
  SortJob job{"KORVANT.DAT", 2, SortType::kText, 1, 0};
  // Records "b1" and "a2" sort on their first byte, giving 2, 1; the fifth byte is the part record
  // (5 % 2 = 1).
  SortResult r = SortRecords("b1a2c", job);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ((std::vector<int16_t>{2, 1}), r.record_numbers);
  EXPECT_EQ("KORVANT.DAT ends in a part record of 1 bytes: it is ignored", r.note);
  r = SortRecords("b1a2", job);
  EXPECT_EQ("", r.note);
  // Shorter than one record: no whole record to sort, yet this counts as success with an empty
  // list and a note, not as an error.
  r = SortRecords("b", job);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.record_numbers.empty());
  EXPECT_EQ("KORVANT.DAT ends in a part record of 1 bytes: it is ignored", r.note);
}

TEST(SortRecords, AJobBuiltByHandWithABadFieldIsRefused) {
  // CheckDataSize accepts a record length of 0, so SortRecords has to refuse it first or its
  // record count would divide by zero.
  SortJob job{"KORVANT.DAT", 0, SortType::kText, 1, 0};
  EXPECT_FALSE(SortRecords("x", job).ok());
  // Offset 2 plus length 3 is 5, one past the record of 4; in the last record the comparison would
  // read beyond the data.
  job = {"KORVANT.DAT", 4, SortType::kText, 3, 2};
  EXPECT_FALSE(SortRecords("xxxx", job).ok());
}

// --- the list's bytes ----------------------------------------------------

TEST(EncodeList, SixteenBitLittleEndian) {
  // Low byte first: 258 is 0x0102 and becomes 02 01, 32767 becomes FF 7F. The explicit length 8 is
  // needed because the literal holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(std::string("\x01\x00\x02\x01\xFF\x7F\x00\x01", 8), EncodeList({1, 258, 32767, 256}));
  EXPECT_EQ("", EncodeList({}));
}

}  // namespace
}  // namespace korvant
