// Import's refusals: every problem of the file on its own line with its line
// number, the catalogue's limit, a catalogue in use or in need of mending;
// and in every case no file changed.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace korvant::testing {
namespace {

const std::string kHeader = "Program,Type,Disk #,Amount ($),Commercial,Remarks\r\n";
const std::string kSummary1 = "korvant: in.csv: 1 problem; nothing imported\n";

struct BadInput {
  const char* label;
  std::string csv;
  std::string err;
};

const BadInput kBadInputs[] = {
    {"empty file", "", "in.csv:1: row: no header row (the column names)\n" + kSummary1},
    {"unknown column", "Program,Price\r\nA,1\r\n",
     "in.csv:1: Price: not a column of the catalogue (the columns are named as korvant export names them, case "
     "included)\n" +
         kSummary1},
    {"label in another case", "program\r\nA\r\n",
     "in.csv:1: program: not a column of the catalogue (the columns are named as korvant export names them, case "
     "included)\n" +
         kSummary1},
    {"repeated column", "Program,Type,Program\r\nA,b,c\r\n",
     "in.csv:1: Program: named twice (columns 1 and 3)\n" + kSummary1},
    {"wrong number of fields", kHeader + "A,b\r\nB,t,1,2,X,r,extra\r\nC,,,,,\r\n",
     "in.csv:2: row: 2 fields where the header has 6\n"
     "in.csv:3: row: 7 fields where the header has 6\n"
     "korvant: in.csv: 2 problems; nothing imported\n"},
    {"empty Program", kHeader + ",t,,,,\r\n",
     "in.csv:2: Program: empty (a record needs a Program; a blank will do)\n" + kSummary1},
    {"texts longer than their fields, counted in characters",
     kHeader + "ABCDEFGHIJKLMNOPQRSTUVWXYZ,,1234567,,\xC3\x84\xC3\x84,\r\n",
     "in.csv:2: Program: longer than the field's 25 characters (26)\n"
     "in.csv:2: Disk #: longer than the field's 6 characters (7)\n"
     "in.csv:2: Commercial: longer than the field's 1 characters (2)\n"
     "korvant: in.csv: 3 problems; nothing imported\n"},
    {"a tab", kHeader + "A,\tTab,,,,\r\n",
     "in.csv:2: Type: a control character (U+0009), which no field may hold\n" + kSummary1},
    {"a line end inside quotes", kHeader + "A,t,,,,\"two\r\nlines\"\r\nB,t,,,,\r\n",
     "in.csv:2: Remarks: a control character (U+000D), which no field may hold\n" + kSummary1},
    {"a DEL", kHeader + "A,,,,,x\x7Fy\r\n",
     "in.csv:2: Remarks: a control character (U+007F), which no field may hold\n" + kSummary1},
    {"outside code page 437", kHeader + "A,\xE2\x82\xAC,,,,\r\n",
     "in.csv:2: Type: \xE2\x82\xAC (U+20AC) is not a code page 437 character\n" + kSummary1},
    {"not UTF-8", kHeader + "A,\xFF,,,,\r\nB,\xC3(,,,,\r\n",
     "in.csv:2: Type: not UTF-8 text\nin.csv:3: Type: not UTF-8 text\n"
     "korvant: in.csv: 2 problems; nothing imported\n"},
    {"Amounts the form refuses",
     kHeader + "A,,,12a,,\nB,,,1-2,,\nC,,,1.2.3,,\nD,,,\xE2\x99\xA6\xE2\x99\xA6,,\nE,,,1234567,,\n",
     "in.csv:2: Amount ($): not a number the form accepts (12a)\n"
     "in.csv:3: Amount ($): not a number the form accepts (1-2)\n"
     "in.csv:4: Amount ($): not a number the form accepts (1.2.3)\n"
     "in.csv:5: Amount ($): not a number the form accepts (\xE2\x99\xA6\xE2\x99\xA6)\n"
     "in.csv:6: Amount ($): longer than the field's 6 characters (7)\n"
     "korvant: in.csv: 5 problems; nothing imported\n"},
    {"quoting faults, listed in line order with the others",
     kHeader + ",t,,,,\nA\"B,t,,,,\n\"A\"B,t,,,,\nC,\t,,,,\n\"open,t\n",
     "in.csv:2: Program: empty (a record needs a Program; a blank will do)\n"
     "in.csv:3: row: a quote inside a field that does not start with one\n"
     "in.csv:4: row: text after the closing quote of a field\n"
     "in.csv:5: Type: a control character (U+0009), which no field may hold\n"
     "in.csv:6: row: a quoted field that is never closed\n"
     "korvant: in.csv: 5 problems; nothing imported\n"},
};

TEST(ImportProblems, EachIsOneLineWithItsLineNumberAndNothingChanges) {
  for (const BadInput& c : kBadInputs) {
    for (bool dry_run : {false, true}) {
      MemoryFiles files;
      BuildCatalogue(files, {RecordBytes("Existing")});
      const auto before = CatalogueFiles(files);
      const Ran ran = Import(files, c.csv, dry_run);
      EXPECT_EQ(1, ran.status) << c.label;
      EXPECT_EQ(c.err, ran.err) << c.label;
      EXPECT_EQ("", ran.out) << c.label;
      EXPECT_EQ(before, CatalogueFiles(files)) << c.label;
    }
  }
}

TEST(ImportProblems, NoCatalogueIsMadeWhenTheFileIsRefused) {
  MemoryFiles files;
  const Ran ran = Import(files, kHeader + ",t,,,,\r\n");
  EXPECT_EQ(1, ran.status);
  EXPECT_EQ((std::map<std::string, std::string>{
                {"KORVANT.DAT", "<missing>"}, {"KORVANT.ISI", "<missing>"}, {"KORVANT.MAP", "<missing>"}}),
            CatalogueFiles(files));
}

TEST(ImportInputs, ByteOrderMarkLineFeedsAndAnyColumnOrderAreAccepted) {
  MemoryFiles files;
  const Ran ran = Import(files, "\xEF\xBB\xBFRemarks,Program\n\"a, b\",First\n,Second\n");
  ASSERT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("in.csv: 2 records added\n", ran.out);
  EXPECT_EQ(RecordBytes("First", "a, b") + RecordBytes("Second"), files.Bytes("KORVANT.DAT"));
}

TEST(ImportInputs, AHeaderAloneImportsNothingAndMakesNoCatalogue) {
  MemoryFiles files;
  const Ran ran = Import(files, "Program,Type\r\n");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("in.csv: no records to add\n", ran.out);
  EXPECT_FALSE(files.Has("KORVANT.DAT"));
  EXPECT_FALSE(files.Has("KORVANT.ISI"));
  EXPECT_FALSE(files.Has("KORVANT.MAP"));
}

TEST(ImportInputs, DryRunChecksAndWritesNothing) {
  MemoryFiles files;
  const Ran ran = Import(files, "Program\r\nOne\r\nTwo\r\n", true);
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("in.csv: 2 records checked; none added (--dry-run)\n", ran.out);
  EXPECT_FALSE(files.Has("KORVANT.DAT"));
}

TEST(ImportInputs, StandardInputIsTheDash) {
  MemoryFiles files;
  ImportOptions options;
  options.file = "-";
  const Ran ran = RunOn(
      files, [&](CommandEnv& env) { return RunImport(env, options, ReadImportInput(env, "-")); },
      "Program\nFrom a pipe\n");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("(standard input): 1 record added\n", ran.out);
  EXPECT_EQ(RecordBytes("From a pipe"), files.Bytes("KORVANT.DAT"));
}

TEST(ImportInputs, AMissingFileIsStatusTwo) {
  MemoryFiles files;
  ImportOptions options;
  options.file = "nope.csv";
  const Ran ran =
      RunOn(files, [&](CommandEnv& env) { return RunImport(env, options, ReadImportInput(env, "nope.csv")); });
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: nope.csv: No such file or directory\n", ran.err);
}

std::string Rows(int count) {
  std::string csv = "Program\r\n";
  for (int i = 0; i < count; ++i) csv += "R" + std::to_string(i) + "\r\n";
  return csv;
}

TEST(ImportLimit, RowsAloneCountWhenTheIndexIsEmpty) {
  MemoryFiles files;
  BuildCatalogue(files, {RecordBytes("Gone")}, {1});  // highest 1, but numbering starts again
  const auto before = CatalogueFiles(files);
  const Ran over = Import(files, Rows(32768), true);
  EXPECT_EQ(1, over.status);
  EXPECT_EQ(
      "korvant: in.csv: 32768 rows would pass the catalogue's 32767 records (room for 32767); nothing "
      "imported\nkorvant: in.csv: 1 problem; nothing imported\n",
      over.err);
  EXPECT_EQ(0, Import(files, Rows(32767), true).status);
  EXPECT_EQ(before, CatalogueFiles(files));
}

// Record 1 live and 31999 deleted ones after it: the highest record number
// is 32000, so 767 numbers are left.
void HighCatalogue(MemoryFiles& files) {
  std::string data = RecordBytes("Kept"), index = NodeBytes(0, 0, "Kept");
  for (int n = 2; n <= 32000; ++n) {
    data += DeletedRecordBytes();
    index += NodeBytes(0, 0, "", 'D');
  }
  files.SetBytes("KORVANT.DAT", data);
  files.SetBytes("KORVANT.ISI", index);
  files.SetBytes("KORVANT.MAP", MapBytes(1, 32000, 1));
}

TEST(ImportLimit, TheHighestRecordNumberAndTheRowsMayNotPass32767) {
  MemoryFiles files;
  HighCatalogue(files);
  const auto before = CatalogueFiles(files);
  const Ran over = Import(files, Rows(768));
  EXPECT_EQ(1, over.status);
  EXPECT_EQ(
      "korvant: in.csv: 768 rows would pass the catalogue's 32767 records (room for 767); nothing "
      "imported\nkorvant: in.csv: 1 problem; nothing imported\n",
      over.err);
  EXPECT_EQ(before, CatalogueFiles(files));

  const Ran fits = Import(files, Rows(767));
  ASSERT_EQ(0, fits.status) << fits.err;
  EXPECT_EQ(MapBytes(1, 32767, 768), files.Bytes("KORVANT.MAP"));
}

// The program holds the folder: the import is refused with one line; a dry
// run and export run beside it.
TEST(ImportRefusals, ACatalogueInUseRefusesTheImportNotTheReaders) {
  MemoryFiles files;
  BuildCatalogue(files, {RecordBytes("Existing")});
  const auto before = CatalogueFiles(files);
  files.LockByOtherProcess("KORVANT.DAT");
  const Ran ran = Import(files, "Program\r\nNew\r\n");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ(
      "korvant: KORVANT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has "
      "ended\n",
      ran.err);
  const Ran dry = Import(files, "Program\r\nNew\r\n", true);
  EXPECT_EQ(0, dry.status) << dry.err;
  EXPECT_EQ("in.csv: 1 record checked; none added (--dry-run)\n", dry.out);
  const Ran exported = Export(files);
  EXPECT_EQ(0, exported.status) << exported.err;
  EXPECT_NE(std::string::npos, exported.out.find("\r\nExisting,"));
  EXPECT_EQ(before, CatalogueFiles(files));
}

TEST(ImportRefusals, ACatalogueTheOpenWouldMendIsLeftAlone) {
  MemoryFiles files;
  // One record, but the map file counts five.
  files.SetBytes("KORVANT.DAT", RecordBytes("Only"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "Only"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 5));
  const auto before = CatalogueFiles(files);
  for (bool dry_run : {false, true}) {
    const Ran ran = Import(files, "Program\r\nNew\r\n", dry_run);
    EXPECT_EQ(1, ran.status);
    EXPECT_EQ(
        "korvant: KORVANT.DAT: the catalogue's files disagree, and import does not mend them: run the "
        "program or korvant rebuild first\nkorvant: in.csv: 1 problem; nothing imported\n",
        ran.err);
  }
  // Export reads it as the program would, mending in memory only.
  const Ran exported = Export(files);
  EXPECT_EQ(0, exported.status);
  EXPECT_NE(std::string::npos, exported.out.find("\r\nOnly,"));
  EXPECT_EQ(before, CatalogueFiles(files));
}

// A compaction stopped among its renames: the new data file is in place,
// the new index and map still under their temporary names. Import finishes
// the renames as every writer's open does, then adds; a dry run renames
// nothing and reads the folder as it will be.
TEST(ImportOverAStoppedRebuild, FinishesItAndAdds) {
  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", RecordBytes("NEW"));
  files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "OLD"));
  files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
  files.SetBytes("KORVANT.ISI.NEW", NodeBytes(0, 0, "NEW"));
  files.SetBytes("KORVANT.MAP.NEW", MapBytes(1, 1, 1));
  files.SetBytes("KORVANT.INT", "KORVANT REBUILD\nKORVANT.DAT\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
  const auto before = CatalogueFiles(files);
  const Ran dry = Import(files, "Program\r\nAdded\r\n", true);
  EXPECT_EQ(0, dry.status) << dry.err;
  EXPECT_EQ("in.csv: 1 record checked; none added (--dry-run)\n", dry.out);
  EXPECT_EQ(before, CatalogueFiles(files));
  EXPECT_TRUE(files.Has("KORVANT.INT"));
  const Ran ran = Import(files, "Program\r\nAdded\r\n");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("", ran.err);
  EXPECT_EQ("in.csv: 1 record added\n", ran.out);
  for (const char* gone : {"KORVANT.INT", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"}) EXPECT_FALSE(files.Has(gone)) << gone;
  EXPECT_EQ(
      "Program,Type,Disk #,Location,Date Purchased,Amount ($),Other Programs on Disk,Commercial,Public Domain,"
      "Manual,Protected,Opinion: Outstanding,Opinion: Very Good,Opinion: Good,Opinion: Fair,Opinion: Poor,"
      "Remarks\r\nAdded,,,,,,,,,,,,,,,,\r\nNEW,,,,,,,,,,,,,,,,\r\n",
      Export(files).out);
}

// Bytes after the last whole record or node are only ignored at open, with
// nothing to mend: an Add writes over them, the import's as the form's.
TEST(ImportOverAPartRecordOrNode, AddsOverIt) {
  for (const char* name : {"KORVANT.DAT", "KORVANT.ISI"}) {
    SCOPED_TRACE(name);
    MemoryFiles files;
    BuildCatalogue(files, {RecordBytes("Kept")});
    files.SetBytes(name, files.Bytes(name) + "PART");
    MemoryFiles by_add;
    BuildCatalogue(by_add, {RecordBytes("Kept"), RecordBytes("Added")});
    const Ran dry = Import(files, "Program\r\nAdded\r\n", true);
    EXPECT_EQ(0, dry.status) << dry.err;
    const Ran ran = Import(files, "Program\r\nAdded\r\n");
    EXPECT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("in.csv: 1 record added\n", ran.out);
    EXPECT_EQ(CatalogueFiles(by_add), CatalogueFiles(files));
  }
}

TEST(ExportRefusals, AFolderWithNoCatalogueIsStatusTwoAndStaysEmpty) {
  MemoryFiles files;
  const Ran ran = Export(files);
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: KORVANT.DAT: no catalogue in this folder\n", ran.err);
  EXPECT_FALSE(files.Has("KORVANT.DAT"));
  EXPECT_FALSE(files.Has("KORVANT.ISI"));
  EXPECT_FALSE(files.Has("KORVANT.MAP"));
}

// Killed after each write in turn: the catalogue opens with the rows added
// so far, each whole, and nothing else.
TEST(ImportKilled, LeavesTheRowsAddedSoFarEachWhole) {
  const std::string csv = "Program,Remarks\r\nOne,1\r\nTwo,2\r\nThree,3\r\n";
  const std::vector<std::string> rows = {"One,,,,,,,,,,,,,,,,1\r\n", "Two,,,,,,,,,,,,,,,,2\r\n",
                                         "Three,,,,,,,,,,,,,,,,3\r\n"};
  MemoryFiles whole;
  ASSERT_EQ(0, Import(whole, csv).status);
  const int writes = whole.WriteCount();
  for (int n = 0; n < writes; ++n) {
    for (auto kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
      MemoryFiles files;
      BuildCatalogue(files, {RecordBytes("Before")});
      files.SetBytes("in.csv", csv);
      files.CrashAfterWrites(n, kind);
      EXPECT_THROW(Import(files, csv), SimulatedCrash) << n;
      files.CrashAfterWrites(-1);
      const Ran after = Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord);
      ASSERT_EQ(0, after.status) << n;
      std::string expected = after.out.substr(0, after.out.find("\r\n") + 2) + "Before,,,,,,,,,,,,,,,,\r\n";
      size_t added = 0;
      while (added < rows.size() && after.out.size() > expected.size()) expected += rows[added++];
      EXPECT_EQ(expected, after.out) << "killed after write " << n;
    }
  }
}

}  // namespace
}  // namespace korvant::testing
