// korvant import through the command line: its options as the command gets
// them, --template, and the usage errors of --map. What the command does
// with a file is tested beside it (commands/import_*_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_test_support.h"

namespace korvant::testing {
namespace {

// The header goes out alone: no FILE is asked for, and no data file comes into being.
TEST(ImportCommandLine, TheTemplateIsTheHeaderRowAndNeedsNoFile) {
  MemoryFiles files;
  const Ran ran = RunKorvant(files, {"import", "--template"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(kCsvHeader, ran.out);
  EXPECT_EQ("", ran.err);
  EXPECT_FALSE(files.Has("KORVANT.DAT"));
}

// One row is built so that the options given leave their traces in the notes or in the exported
// record. 15/03/1991 is a date only when the day is read first, so --dates dmy must have arrived
// for it to be stored as 03/15/91.
TEST(ImportCommandLine, EveryOptionReachesTheImport) {
  MemoryFiles files;
  files.SetBytes("games.csv",
                 "Title,Year,Genre,Bought,Price,Notes\r\n"
                 "\"A very long title \u2013 longer than a field\",1990,Adventure,15/03/1991,\"1234,5 \u20ac\","
                 "\"two\r\nlines\"\r\n");
  // --map=Notes=Remarks tries the joined form: the first = ends the option's name, and the rest is
  // the mapping.
  const Ran ran =
      RunKorvant(files, {"import", "--map", "Title=Program", "--map", "Genre=Type", "--map", "Bought=Date Purchased",
                         "--map", "Price=Amount ($)", "--map=Notes=Remarks", "--ignore", "Year", "--dates", "dmy",
                         "--decimal-comma", "--overflow-mark", "--cut", "--replace", "games.csv"});
  EXPECT_EQ(0, ran.status) << ran.err;
  // The dash is replaced before the text is cut, so the 25 characters left are "A very long title
  // - longe".
  EXPECT_EQ(
      "games.csv:2: Program: \u2013 (U+2013) replaced by -\n"
      "games.csv:2: Program: cut to 25 characters\n"
      "games.csv:2: Amount ($): 1234.5 stored as \u2666\u2666\u2666\u2666\u2666\u2666, as the form stores it\n"
      "games.csv:2: Remarks: a line break became a blank\n",
      ran.err);
  // The single notes go to standard error, but their summary goes to standard output.
  EXPECT_EQ(
      "games.csv: 1 record added; 4 notes (stored as \u2666\u2666\u2666\u2666\u2666\u2666: 1, cut: 1, line "
      "break: 1, replaced: 1)\n",
      ran.out);
  // Exporting from the same files shows what was really stored, not just what was reported.
  const Ran exported = RunKorvant(files, {"export"});
  EXPECT_EQ(kCsvHeader +
                "A very long title - longe,Adventure,,,03/15/91,\u2666\u2666\u2666\u2666\u2666\u2666,,,,,,,,,,,"
                "two lines\r\n",
            exported.out);
}

TEST(ImportCommandLine, UsageErrorsAreOneLineAndStatusTwo) {
  const struct {
    std::vector<const char*> args;
    std::string err;
  } cases[] = {
      {{"import"}, "korvant: FILE is required (korvant --help lists the commands)\n"},
      {{"import", "--map", "Title", "in.csv"},
       "korvant: --map Title: not FROM=TO (the file's column FROM read as the catalogue's column TO) (korvant "
       "--help lists the commands)\n"},
      {{"import", "--map", "Title=Name", "in.csv"},
       "korvant: --map Title=Name: Name is not one of the columns of the catalogue: Program, Type, Disk #, "
       "Location, Date Purchased, Amount ($), Other Programs on Disk, Commercial, Public Domain, Manual, Protected, "
       "Opinion: Outstanding, Opinion: Very Good, Opinion: Good, Opinion: Fair, Opinion: Poor, Remarks (korvant "
       "--help lists the commands)\n"},
      {{"import", "--dates", "ymd", "in.csv"},
       "korvant: --dates: ymd not in {iso,mdy,dmy} (korvant --help lists the commands)\n"},
  };
  for (const auto& c : cases) {
    MemoryFiles files;
    // The input exists in each case, so the errors can only come from the options; the missing
    // KORVANT.DAT shows that no import began.
    files.SetBytes("in.csv", "Program\r\nA\r\n");
    const Ran ran = RunKorvant(files, c.args);
    EXPECT_EQ(2, ran.status) << c.err;
    EXPECT_EQ(c.err, ran.err);
    EXPECT_EQ("", ran.out);
    EXPECT_FALSE(files.Has("KORVANT.DAT"));
  }
}

}  // namespace
}  // namespace korvant::testing
