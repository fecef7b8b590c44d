// Import of other managers' files: the options that read their columns and
// values (--map, --ignore, --ignore-unknown, --dates, --decimal-comma), and
// the ones that take a value the catalogue cannot hold as it is (--cut,
// --replace, --overflow-mark), each said as a note line; a line break in a
// quoted value becomes a blank, said too.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace korvant::testing {
namespace {

struct Taken {
  const char* label;
  std::string csv;
  ImportOptions options;
  std::string exported;  // the rows export then writes, in record order
  std::string notes;     // standard error
  std::string out;
};

ImportOptions With(void (*set)(ImportOptions&)) {
  ImportOptions o;
  set(o);
  return o;
}

const Taken kTaken[] = {
    {"a line break in a quoted value becomes a blank",
     "Program,Remarks\r\nA,\"Boxed,\r\ncomplete\"\r\nB,\"x\ny\rz\"\r\n",
     {},
     "A,,,,,,,,,,,,,,,,\"Boxed, complete\"\r\nB,,,,,,,,,,,,,,,,x y z\r\n",
     "in.csv:2: Remarks: a line break became a blank\nin.csv:4: Remarks: 2 line breaks became blanks\n",
     "in.csv: 2 records added; 2 notes (line break: 2)\n"},
    {"--cut cuts a text to its field",
     "Program,Disk #\r\nThe Secret of Monkey Island (Special Edition),\"3.5\"\" disk\"\r\n",
     With([](ImportOptions& o) { o.cut = true; }), "The Secret of Monkey Isla,,\"3.5\"\" d\",,,,,,,,,,,,,,\r\n",
     "in.csv:2: Program: cut to 25 characters\nin.csv:2: Disk #: cut to 6 characters\n",
     "in.csv: 1 record added; 2 notes (cut: 2)\n"},
    {"--replace gives the nearest form, by the C library",
     "Program,Type,Remarks\r\n\"Caf\u00e9 \u2013 \u201cDeluxe\u201d\",\u014ckami,19 \u20ac\r\n",
     With([](ImportOptions& o) { o.replace = true; }), "\"Caf\u00e9 - \"\"Deluxe\"\"\",Okami,,,,,,,,,,,,,,,19 EUR\r\n",
     "in.csv:2: Program: \u2013 (U+2013) replaced by -\n"
     "in.csv:2: Program: \u201c (U+201C) replaced by \"\n"
     "in.csv:2: Program: \u201d (U+201D) replaced by \"\n"
     "in.csv:2: Type: \u014c (U+014C) replaced by O\n"
     "in.csv:2: Remarks: \u20ac (U+20AC) replaced by EUR\n",
     "in.csv: 1 record added; 5 notes (replaced: 5)\n"},
    {"the replacement comes before the width and --cut", "Program\r\n\"Price list in \u20ac, 2019 ed.\"\r\n",
     With([](ImportOptions& o) { o.replace = o.cut = true; }), "\"Price list in EUR, 2019 e\",,,,,,,,,,,,,,,,\r\n",
     "in.csv:2: Program: \u20ac (U+20AC) replaced by EUR\nin.csv:2: Program: cut to 25 characters\n",
     "in.csv: 1 record added; 2 notes (cut: 1, replaced: 1)\n"},
    {"--overflow-mark stores an Amount too large as the form does", "Program,Amount ($)\r\nA,1234\r\nB,-100\r\n",
     With([](ImportOptions& o) { o.overflow_mark = true; }),
     "A,,,,,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,\r\nB,,,,,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,"
     "\r\n",
     "in.csv:2: Amount ($): 1234 stored as \u2666\u2666\u2666\u2666\u2666\u2666, as the form stores it\n"
     "in.csv:3: Amount ($): -100 stored as \u2666\u2666\u2666\u2666\u2666\u2666, as the form stores it\n",
     "in.csv: 2 records added; 2 notes (stored as \u2666\u2666\u2666\u2666\u2666\u2666: 2)\n"},
    {"the overflow mark as export writes it needs no option",
     "Program,Amount ($)\r\nA,\u2666\u2666\u2666\u2666\u2666\u2666\r\n",
     {},
     "A,,,,,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,\r\n",
     "",
     "in.csv: 1 record added\n"},
    {"currency signs and blanks around an Amount go",
     "Program,Amount ($)\r\nA,$19.99\r\nB,19.99 \u20ac\r\nC, \u00a3 5 \r\nD,\u00a5100\r\nE,-$5\r\nF,$\r\nG, \r\n",
     {},
     "A,,,,,19.99,,,,,,,,,,,\r\nB,,,,,19.99,,,,,,,,,,,\r\nC,,,,,5.00,,,,,,,,,,,\r\nD,,,,,100.00,,,,,,,,,,,\r\n"
     "E,,,,,-5.00,,,,,,,,,,,\r\nF,,,,,,,,,,,,,,,,\r\nG,,,,,0.00,,,,,,,,,,,\r\n",
     "",
     "in.csv: 7 records added\n"},
    {"--decimal-comma reads 19,99 as 19.99", "Program,Amount ($)\r\nA,\"19,99 \u20ac\"\r\nB,$19.99\r\n",
     With([](ImportOptions& o) { o.decimal_comma = true; }), "A,,,,,19.99,,,,,,,,,,,\r\nB,,,,,19.99,,,,,,,,,,,\r\n", "",
     "in.csv: 2 records added\n"},
    {"--dates iso, with two-digit years and a leap day",
     "Program,Date Purchased\r\nA,1991-03-15\r\nB,91-3-5\r\nC,2000-02-29\r\nD,\r\n",
     With([](ImportOptions& o) { o.dates = DateOrder::kIso; }),
     "A,,,,03/15/91,,,,,,,,,,,,\r\nB,,,,03/05/91,,,,,,,,,,,,\r\nC,,,,02/29/00,,,,,,,,,,,,\r\nD,,,,,,,,,,,,,,,,\r\n", "",
     "in.csv: 4 records added\n"},
    {"--dates mdy", "Program,Date Purchased\r\nA,3/15/1991\r\nB,12/01/89\r\n",
     With([](ImportOptions& o) { o.dates = DateOrder::kMdy; }),
     "A,,,,03/15/91,,,,,,,,,,,,\r\nB,,,,12/01/89,,,,,,,,,,,,\r\n", "", "in.csv: 2 records added\n"},
    {"--dates dmy", "Program,Date Purchased\r\nA,15/03/1991\r\nB,1/12/89\r\n",
     With([](ImportOptions& o) { o.dates = DateOrder::kDmy; }),
     "A,,,,03/15/91,,,,,,,,,,,,\r\nB,,,,12/01/89,,,,,,,,,,,,\r\n", "", "in.csv: 2 records added\n"},
    {"without --dates a date is text, as today",
     "Program,Date Purchased\r\nA,15.3.91\r\n",
     {},
     "A,,,,15.3.91,,,,,,,,,,,,\r\n",
     "",
     "in.csv: 1 record added\n"},
    {"--map and --ignore", "Title,Publisher,Type\r\nZork,Infocom,Game\r\n", With([](ImportOptions& o) {
       o.map = {{"Title", "Program"}};
       o.ignore = {"Publisher"};
     }),
     "Zork,Game,,,,,,,,,,,,,,,\r\n", "", "in.csv: 1 record added\n"},
    {"--map may read a column of the catalogue as another", "Program,Type,Remarks\r\nZork,Game,Infocom\r\n",
     With([](ImportOptions& o) {
       o.map = {{"Type", "Remarks"}, {"Remarks", "Type"}};
     }),
     "Zork,Infocom,,,,,,,,,,,,,,,Game\r\n", "", "in.csv: 1 record added\n"},
    {"--ignore-unknown", "Program,Year,Genre\r\nZork,1980,Adventure\r\n",
     With([](ImportOptions& o) { o.ignore_unknown = true; }), "Zork,,,,,,,,,,,,,,,,\r\n", "",
     "in.csv: 1 record added\n"},
};

TEST(ImportOptions, EachTakesTheValuesAsSaid) {
  for (const Taken& c : kTaken) {
    MemoryFiles files;
    const Ran ran = Import(files, c.csv, c.options);
    EXPECT_EQ(0, ran.status) << c.label << ": " << ran.err;
    EXPECT_EQ(c.notes, ran.err) << c.label;
    EXPECT_EQ(c.out, ran.out) << c.label;
    EXPECT_EQ(kCsvHeader + c.exported, Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord).out)
        << c.label;
  }
}

// Notes on a dry run are said as on an import, and the count ends its line.
TEST(ImportOptions, ADryRunSaysTheSameNotes) {
  MemoryFiles files;
  ImportOptions options;
  options.cut = true;
  options.dry_run = true;
  const Ran ran = Import(files, "Program\r\nThe Secret of Monkey Island (Special Edition)\r\n", options);
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("in.csv:2: Program: cut to 25 characters\n", ran.err);
  EXPECT_EQ("in.csv: 1 record checked; none added (--dry-run); 1 note (cut: 1)\n", ran.out);
  EXPECT_FALSE(files.Has("KORVANT.DAT"));
}

// A collector's file from another manager: its own columns, ISO dates,
// prices with currency signs and decimal commas, titles longer than the
// field, en dashes and curly quotes, comments over several lines.
TEST(ImportOptions, AnotherManagersFileImportsToExactlyTheExpectedRecords) {
  const std::string csv =
      "Title,Publisher,Year,Platform,Genre,Media,Location,Purchase Date,Price,Comments\r\n"
      "\"The Secret of Monkey Island \u2013 Special Edition\",LucasArts,1990,DOS,Adventure,\"3.5\"\" disk\","
      "Shelf 2,1991-03-15,$19.99,\"Boxed,\r\ncomplete\"\r\n"
      "Zork I,Infocom,1980,DOS,Adventure,\"5.25\"\"\",Shelf 1,1988-11-02,\"19,99 \u20ac\",\"The \u201cGreat "
      "Underground Empire\u201d\"\r\n"
      "\u014ckami,Capcom,2006,PS2,Action,DVD,Box 3,2007-01-30,\"\u00a3 29.95\",\r\n"
      "Lotus 1-2-3,Lotus,1983,DOS,Spreadsheet,\"5.25\"\"\",Shelf 1,,,\"Release 2.01\r\nwith manual\r\nand "
      "templates\"\r\n";
  ImportOptions options;
  options.map = {{"Title", "Program"},    {"Genre", "Type"},
                 {"Media", "Disk #"},     {"Purchase Date", "Date Purchased"},
                 {"Price", "Amount ($)"}, {"Comments", "Remarks"}};
  options.ignore = {"Publisher", "Year", "Platform"};
  options.dates = DateOrder::kIso;
  options.decimal_comma = true;
  options.cut = true;
  options.replace = true;
  MemoryFiles files;
  BuildCatalogue(files, {RecordBytes("Already there")});
  const Ran ran = Import(files, csv, options);
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(
      "in.csv:2: Program: \u2013 (U+2013) replaced by -\n"
      "in.csv:2: Program: cut to 25 characters\n"
      "in.csv:2: Disk #: cut to 6 characters\n"
      "in.csv:2: Remarks: a line break became a blank\n"
      "in.csv:4: Remarks: \u201c (U+201C) replaced by \"\n"
      "in.csv:4: Remarks: \u201d (U+201D) replaced by \"\n"
      "in.csv:5: Program: \u014c (U+014C) replaced by O\n"
      "in.csv:6: Remarks: 2 line breaks became blanks\n",
      ran.err);
  EXPECT_EQ("in.csv: 4 records added; 8 notes (cut: 2, line break: 2, replaced: 4)\n", ran.out);
  EXPECT_EQ(kCsvHeader +
                "Already there,,,,,,,,,,,,,,,,\r\n"
                "The Secret of Monkey Isla,Adventure,\"3.5\"\" d\",Shelf 2,03/15/91,19.99,,,,,,,,,,,"
                "\"Boxed, complete\"\r\n"
                "Zork I,Adventure,\"5.25\"\"\",Shelf 1,11/02/88,19.99,,,,,,,,,,,"
                "\"The \"\"Great Underground Empire\"\"\"\r\n"
                "Okami,Action,DVD,Box 3,01/30/07,29.95,,,,,,,,,,,\r\n"
                "Lotus 1-2-3,Spreadsheet,\"5.25\"\"\",Shelf 1,,,,,,,,,,,,,Release 2.01 with manual and "
                "templates\r\n",
            Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord).out);
}

}  // namespace
}  // namespace korvant::testing
