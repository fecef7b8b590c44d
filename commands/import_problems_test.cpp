// Import's refusals: every problem of the file on its own line with its line
// number, the catalogue's limit, a catalogue in use or in need of mending;
// and in every case no file changed.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace korvant::testing {
namespace {

const std::string kHeader = "Program,Type,Disk #,Amount ($),Commercial,Remarks\r\n";
std::string Summary(const std::string& counts) { return "korvant: in.csv: " + counts + "; nothing imported\n"; }
const std::string kLabels =
    "the columns of the catalogue: Program, Type, Disk #, Location, Date Purchased, Amount ($), Other Programs on "
    "Disk, Commercial, Public Domain, Manual, Protected, Opinion: Outstanding, Opinion: Very Good, Opinion: Good, "
    "Opinion: Fair, Opinion: Poor, Remarks";
const std::string kNotColumns =
    " of the catalogue (the columns are named as korvant export names them, case included; --map FROM=TO reads a "
    "column as one of them, --ignore COLUMN or --ignore-unknown passes over it)\n";

struct BadInput {
  const char* label;
  std::string csv;
  std::string err;
  ImportOptions options = {};
};

ImportOptions Dates(DateOrder order) {
  ImportOptions o;
  o.dates = order;
  return o;
}
ImportOptions Replace() {
  ImportOptions o;
  o.replace = true;
  return o;
}
ImportOptions Mapped(std::vector<std::pair<std::string, std::string>> map, std::vector<std::string> ignore = {}) {
  ImportOptions o;
  o.map = std::move(map);
  o.ignore = std::move(ignore);
  return o;
}

const BadInput kBadInputs[] = {
    {"empty file", "", "in.csv:1: row: no header row (the column names)\n" + Summary("1 problem (no header row: 1)")},
    {"unknown column", "Program,Price\r\nA,1\r\n",
     "in.csv:1: Price: not a column" + kNotColumns + "in.csv:1: " + kLabels + "\n" +
         Summary("1 problem (columns not in the catalogue: 1)")},
    {"label in another case", "program\r\nA\r\n",
     "in.csv:1: program: not a column" + kNotColumns + "in.csv:1: " + kLabels + "\n" +
         Summary("1 problem (columns not in the catalogue: 1)")},
    {"another manager's columns, listed on one line", "Title,Program,Year,Price\r\nA,B,1,2\r\n",
     "in.csv:1: Title, Year, Price: not columns" + kNotColumns + "in.csv:1: " + kLabels + "\n" +
         Summary("1 problem (columns not in the catalogue: 1)")},
    {"repeated column", "Program,Type,Program\r\nA,b,c\r\n",
     "in.csv:1: Program: named twice (columns 1 and 3)\n" + Summary("1 problem (column named twice: 1)")},
    {"a column mapped onto one the file has", "Title,Program\r\nA,B\r\n",
     "in.csv:1: Program: named twice (columns 1 and 2)\n" + Summary("1 problem (column named twice: 1)"),
     Mapped({{"Title", "Program"}})},
    {"options naming columns the file lacks", "Program\r\nA\r\n",
     "in.csv:1: --map Titel=Program: the file has no column Titel\n"
     "in.csv:1: --ignore Year: the file has no column Year\n" +
         Summary("2 problems (option's column not in the file: 2)"),
     Mapped({{"Titel", "Program"}}, {"Year"})},
    {"wrong number of fields", kHeader + "A,b\r\nB,t,1,2,X,r,extra\r\nC,,,,,\r\n",
     "in.csv:2: row: 2 fields where the header has 6\n"
     "in.csv:3: row: 7 fields where the header has 6\n" +
         Summary("2 problems (number of fields: 2)")},
    {"empty Program", kHeader + ",t,,,,\r\n",
     "in.csv:2: Program: empty (a record needs a Program; a blank will do)\n" +
         Summary("1 problem (empty Program: 1)")},
    {"texts longer than their fields, counted in characters",
     kHeader + "ABCDEFGHIJKLMNOPQRSTUVWXYZ,,1234567,,\xC3\x84\xC3\x84,\r\n",
     "in.csv:2: Program: longer than the field's 25 characters (26)\n"
     "in.csv:2: Disk #: longer than the field's 6 characters (7)\n"
     "in.csv:2: Commercial: longer than the field's 1 characters (2)\n" +
         Summary("3 problems (longer than the field: 3)")},
    {"a tab", kHeader + "A,\tTab,,,,\r\n",
     "in.csv:2: Type: a control character (U+0009), which no field may hold\n" +
         Summary("1 problem (control character: 1)")},
    {"a CR outside quotes", kHeader + "A,t\rx,,,,\r\n",
     "in.csv:2: Type: a control character (U+000D), which no field may hold\n" +
         Summary("1 problem (control character: 1)")},
    {"a DEL", kHeader + "A,,,,,x\x7Fy\r\n",
     "in.csv:2: Remarks: a control character (U+007F), which no field may hold\n" +
         Summary("1 problem (control character: 1)")},
    // What export writes for control bytes (only damage or old files hold
    // them): their pictures, which would bring a printer reset back in.
    {"the pictures of control codes", kHeader + "Zebra Paint,,,,,\u263a and \u2302\r\nA,\u2302,,,,\r\nB,\u266a,,,,\r\n",
     "in.csv:2: Remarks: \u263a (U+263A) is the picture of control code 1, which no field may hold\n"
     "in.csv:3: Type: \u2302 (U+2302) is the picture of control code 127, which no field may hold\n"
     "in.csv:4: Type: \u266a (U+266A) is the picture of control code 13, which no field may hold\n" +
         Summary("3 problems (picture of a control code: 3)")},
    {"the overflow mark outside the Amount", kHeader + "A,\u2666\u2666\u2666\u2666\u2666\u2666,,,,\r\n",
     "in.csv:2: Type: \u2666 (U+2666) is the picture of control code 4, which no field may hold\n" +
         Summary("1 problem (picture of a control code: 1)")},
    {"outside code page 437", kHeader + "A,\xE2\x82\xAC,,,,\r\n",
     "in.csv:2: Type: \xE2\x82\xAC (U+20AC) is not a code page 437 character\n" +
         Summary("1 problem (not in code page 437: 1)")},
    {"outside code page 437 with no nearest form", kHeader + "A,\u2605 star,,,,\r\n",
     "in.csv:2: Type: \u2605 (U+2605) is not a code page 437 character, and has no nearest form in it\n" +
         Summary("1 problem (not in code page 437: 1)"),
     Replace()},
    {"not UTF-8", kHeader + "A,\xFF,,,,\r\nB,\xC3(,,,,\r\n",
     "in.csv:2: Type: not UTF-8 text\nin.csv:3: Type: not UTF-8 text\n" + Summary("2 problems (not UTF-8: 2)")},
    {"Amounts the form refuses",
     kHeader + "A,,,12a,,\nB,,,1-2,,\nC,,,1.2.3,,\nD,,,\xE2\x99\xA6\xE2\x99\xA6,,\nE,,,19,99,,\n",
     "in.csv:2: Amount ($): not a number the form accepts (12a)\n"
     "in.csv:3: Amount ($): not a number the form accepts (1-2)\n"
     "in.csv:4: Amount ($): not a number the form accepts (1.2.3)\n"
     "in.csv:5: Amount ($): \u2666 (U+2666) is the picture of control code 4, which no field may hold\n"
     "in.csv:6: row: 7 fields where the header has 6\n" +
         Summary("5 problems (number of fields: 1, picture of a control code: 1, not a number: 3)")},
    {"a decimal comma without --decimal-comma", kHeader + "A,,,\"19,99\",,\n",
     "in.csv:2: Amount ($): not a number the form accepts (19,99)\n" + Summary("1 problem (not a number: 1)")},
    {"Amounts the field cannot hold", kHeader + "A,,,1234,,\nB,,,$1000.00,,\nC,,,-100,,\nD,,,1234567,,\n",
     "in.csv:2: Amount ($): 1234 is more than the field holds (-99.99 to 999.99; --overflow-mark stores it as the "
     "form does, \u2666\u2666\u2666\u2666\u2666\u2666)\n"
     "in.csv:3: Amount ($): 1000.00 is more than the field holds (-99.99 to 999.99; --overflow-mark stores it as the "
     "form does, \u2666\u2666\u2666\u2666\u2666\u2666)\n"
     "in.csv:4: Amount ($): -100 is more than the field holds (-99.99 to 999.99; --overflow-mark stores it as the "
     "form does, \u2666\u2666\u2666\u2666\u2666\u2666)\n"
     "in.csv:5: Amount ($): 1234567 is more than the field holds (-99.99 to 999.99; --overflow-mark stores it as "
     "the form does, \u2666\u2666\u2666\u2666\u2666\u2666)\n" +
         Summary("4 problems (Amount too large: 4)")},
    {"dates that are none", "Program,Date Purchased\r\nA,2019-02-29\r\nB,2019-13-01\r\nC,03/05/2019\r\nD,2019-3\r\n",
     "in.csv:2: Date Purchased: 2019-02-29 is not a date (YYYY-MM-DD or YY-MM-DD, --dates iso)\n"
     "in.csv:3: Date Purchased: 2019-13-01 is not a date (YYYY-MM-DD or YY-MM-DD, --dates iso)\n"
     "in.csv:4: Date Purchased: 03/05/2019 is not a date (YYYY-MM-DD or YY-MM-DD, --dates iso)\n"
     "in.csv:5: Date Purchased: 2019-3 is not a date (YYYY-MM-DD or YY-MM-DD, --dates iso)\n" +
         Summary("4 problems (not a date: 4)"),
     Dates(DateOrder::kIso)},
    {"a day past its month, day first", "Program,Date Purchased\r\nA,31/04/1990\r\nB,29/02/1900\r\n",
     "in.csv:2: Date Purchased: 31/04/1990 is not a date (DD/MM/YYYY or DD/MM/YY, --dates dmy)\n"
     "in.csv:3: Date Purchased: 29/02/1900 is not a date (DD/MM/YYYY or DD/MM/YY, --dates dmy)\n" +
         Summary("2 problems (not a date: 2)"),
     Dates(DateOrder::kDmy)},
    {"quoting faults, listed in line order with the others",
     kHeader + ",t,,,,\nA\"B,t,,,,\n\"A\"B,t,,,,\nC,\t,,,,\n\"open,t\nD,,,,,\n",
     "in.csv:2: Program: empty (a record needs a Program; a blank will do)\n"
     "in.csv:3: row: a quote inside a field that does not start with one\n"
     "in.csv:4: row: text after the closing quote of a field\n"
     "in.csv:5: Type: a control character (U+0009), which no field may hold\n"
     "in.csv:6: row: a quoted field that is never closed\n" +
         Summary("5 problems (quoting: 3, control character: 1, empty Program: 1)")},
    {"a row past 64 KiB ends the reading at its first line",
     kHeader + "A,,,,,\r\n\"" + std::string(70000, 'x') + "\",,,,,\r\nB,\t,,,,\r\n",
     "in.csv:3: row: longer than 65,536 bytes, the most a row may hold; the rest of the file is not read\n" +
         Summary("1 problem (row too long: 1)")},
    // A problem and a note together: the note is said in its place, and counted.
    {"problems and notes in file order", kHeader + "\"Two\nlines\",,,,,\r\n,,,,,\r\n",
     "in.csv:2: Program: a line break became a blank\n"
     "in.csv:4: Program: empty (a record needs a Program; a blank will do)\n"
     "korvant: in.csv: 1 problem (empty Program: 1) and 1 note (line break: 1); nothing imported\n"},
};

TEST(ImportProblems, EachIsOneLineWithItsLineNumberAndNothingChanges) {
  for (const BadInput& c : kBadInputs) {
    for (bool dry_run : {false, true}) {
      MemoryFiles files;
      BuildCatalogue(files, {RecordBytes("Existing")});
      const auto before = CatalogueFiles(files);
      ImportOptions options = c.options;
      options.dry_run = dry_run;
      const Ran ran = Import(files, c.csv, options);
      EXPECT_EQ(1, ran.status) << c.label;
      EXPECT_EQ(c.err, ran.err) << c.label;
      EXPECT_EQ("", ran.out) << c.label;
      EXPECT_EQ(before, CatalogueFiles(files)) << c.label;
      for (const char* left : {"KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW", "KORVANT.INT"})
        EXPECT_FALSE(files.Has(left)) << c.label << ": " << left;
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
      files,
      [&](CommandEnv& env) {
        ImportInput input = OpenImportInput(env, "-");
        return RunImport(env, options, input);
      },
      "Program\nFrom a pipe\n");
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ("(standard input): 1 record added\n", ran.out);
  EXPECT_EQ(RecordBytes("From a pipe"), files.Bytes("KORVANT.DAT"));
}

TEST(ImportInputs, AMissingFileIsStatusTwo) {
  MemoryFiles files;
  ImportOptions options;
  options.file = "nope.csv";
  const Ran ran = RunOn(files, [&](CommandEnv& env) {
    ImportInput input = OpenImportInput(env, "nope.csv");
    return RunImport(env, options, input);
  });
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
  // Said at the row that passed the room (line 32769: the header is line 1).
  EXPECT_EQ(
      "in.csv:32769: row: more rows than the catalogue has room for (32,767); the rest of the file is not read\n"
      "korvant: in.csv: 1 problem (more rows than room: 1); nothing imported\n",
      over.err);
  EXPECT_EQ(0, Import(files, Rows(32767), true).status);
  EXPECT_EQ(before, CatalogueFiles(files));
}

// Record 1 live and 31999 deleted ones after it: the highest record number
// is 32000, so 767 numbers are left.
void HighCatalogue(MemoryFiles& files, int highest = 32000) {
  std::string data = RecordBytes("Kept"), index = NodeBytes(0, 0, "Kept");
  for (int n = 2; n <= highest; ++n) {
    data += DeletedRecordBytes();
    index += NodeBytes(0, 0, "", 'D');
  }
  files.SetBytes("KORVANT.DAT", data);
  files.SetBytes("KORVANT.ISI", index);
  files.SetBytes("KORVANT.MAP", MapBytes(1, highest, 1));
}

TEST(ImportLimit, TheHighestRecordNumberAndTheRowsMayNotPass32767) {
  MemoryFiles files;
  HighCatalogue(files);
  const auto before = CatalogueFiles(files);
  const Ran over = Import(files, Rows(768));
  EXPECT_EQ(1, over.status);
  EXPECT_EQ(
      "in.csv:769: row: more rows than the catalogue has room for (767); the rest of the file is not read\n"
      "korvant: in.csv: 1 problem (more rows than room: 1); nothing imported\n",
      over.err);
  EXPECT_EQ(before, CatalogueFiles(files));

  const Ran fits = Import(files, Rows(767));
  ASSERT_EQ(0, fits.status) << fits.err;
  EXPECT_EQ(MapBytes(1, 32767, 768), files.Bytes("KORVANT.MAP"));
}

TEST(ImportLimit, OneRowIntoAFullCatalogueIsOneRow) {
  MemoryFiles files;
  HighCatalogue(files, 32767);
  const Ran over = Import(files, Rows(1));
  EXPECT_EQ(1, over.status);
  EXPECT_EQ(
      "in.csv:2: row: more rows than the catalogue has room for (0); the rest of the file is not read\n"
      "korvant: in.csv: 1 problem (more rows than room: 1); nothing imported\n",
      over.err);
}

// The program holds the folder: the import is refused with one line; a dry
// run and export run beside it.
// Standard input as the test sets it: `input`, whose reads fail from the
// `failing`th on (0: never).
class StandardInputOf : public Streams {
 public:
  StandardInputOf(std::unique_ptr<Input> input) : input_(std::move(input)) {}
  Input& StandardInput() override { return *input_; }
  void Out(std::string_view bytes) override { out += bytes; }
  void Err(std::string_view bytes) override { err += bytes; }
  std::string out, err;

 private:
  std::unique_ptr<Input> input_;
};

// The first chunk of `bytes`, then a failed read.
class FailsAfterOneChunk : public Input {
 public:
  explicit FailsAfterOneChunk(std::string bytes) : bytes_(std::move(bytes)) {}
  Status Read(std::string& chunk) override {
    if (reads_++ > 0) {
      chunk.clear();
      return Status::System("standard input", "Input/output error");
    }
    chunk = bytes_.substr(0, kInputChunk);
    return {};
  }

 private:
  std::string bytes_;
  int reads_ = 0;
};

// Rows of `row` for ever, or one field that never ends.
class NeverEnds : public Input {
 public:
  explicit NeverEnds(std::string start, std::string again) : start_(std::move(start)), again_(std::move(again)) {}
  Status Read(std::string& chunk) override {
    chunk = start_;
    start_.clear();
    while (chunk.size() < kInputChunk) chunk += again_;
    ++reads;
    return {};
  }
  int reads = 0;

 private:
  std::string start_, again_;
};

int ImportStandardInput(MemoryFiles& files, Streams& streams, ImportOptions options = {}) {
  options.file = "-";
  CommandEnv env{files, streams, ""};
  ImportInput input = OpenImportInput(env, "-");
  return RunImport(env, options, input);
}

// The case of the fault: rows on standard input whose second read fails.
// Once the rows of the first read were added (status 0); now nothing is
// written.
TEST(ImportInputs, AReadErrorOnStandardInputIsStatusTwoAndNothingIsWritten) {
  std::string csv = "Program,Other Programs on Disk,Remarks\r\n";
  for (int i = 0; i < 600; ++i)
    csv += "Row " + std::to_string(i) + "," + std::string(40, 'o') + "," + std::string(60, 'r') + "\r\n";
  ASSERT_GT(csv.size(), kInputChunk);
  for (bool dry_run : {false, true}) {
    for (bool existing : {false, true}) {
      MemoryFiles files;
      if (existing) BuildCatalogue(files, {RecordBytes("Existing")});
      const auto before = CatalogueFiles(files);
      StandardInputOf streams(std::make_unique<FailsAfterOneChunk>(csv));
      ImportOptions options;
      options.dry_run = dry_run;
      EXPECT_EQ(2, ImportStandardInput(files, streams, options));
      EXPECT_EQ("korvant: cannot read standard input: Input/output error\n", streams.err);
      EXPECT_EQ("", streams.out);
      EXPECT_EQ(before, CatalogueFiles(files));
      EXPECT_FALSE(files.Has("KORVANT.DAT.NEW"));
    }
  }
}

// A standard input that never ends is read only to the row that passes the
// room the catalogue has, or to the 64 KiB of a row that never ends; the
// rows before are not even kept once a problem is met.
TEST(ImportInputs, AStandardInputThatNeverEndsIsReadOnlyToTheFirstLimit) {
  MemoryFiles files;
  HighCatalogue(files);  // room for 767
  const auto before = CatalogueFiles(files);
  auto rows = std::make_unique<NeverEnds>("Program\r\n", "Again\r\n");
  NeverEnds& read = *rows;
  StandardInputOf streams(std::move(rows));
  EXPECT_EQ(1, ImportStandardInput(files, streams));
  EXPECT_EQ(
      "(standard input):769: row: more rows than the catalogue has room for (767); the rest of the file is not read\n"
      "korvant: (standard input): 1 problem (more rows than room: 1); nothing imported\n",
      streams.err);
  EXPECT_EQ(1, read.reads);
  EXPECT_EQ(before, CatalogueFiles(files));

  StandardInputOf endless_row(std::make_unique<NeverEnds>("Program\r\n", "x"));
  EXPECT_EQ(1, ImportStandardInput(files, endless_row));
  EXPECT_EQ(
      "(standard input):2: row: longer than 65,536 bytes, the most a row may hold; the rest of the file is not read\n"
      "korvant: (standard input): 1 problem (row too long: 1); nothing imported\n",
      endless_row.err);
}

TEST(ImportTemplate, IsTheHeaderRowOfTheSeventeenLabels) {
  MemoryFiles files;
  const Ran ran = RunOn(files, RunImportTemplate);
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ(kCsvHeader, ran.out);
  EXPECT_EQ("", ran.err);
  // It fills: the header alone imports nothing.
  EXPECT_EQ("in.csv: no records to add\n", Import(files, ran.out).out);
}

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
        "program or korvant rebuild first\nkorvant: in.csv: 1 problem (catalogue to mend: 1); nothing imported\n",
        ran.err);
  }
  // Export reads it as the program would, mending in memory only.
  const Ran exported = Export(files);
  EXPECT_EQ(0, exported.status);
  EXPECT_NE(std::string::npos, exported.out.find("\r\nOnly,"));
  EXPECT_EQ(before, CatalogueFiles(files));
}

// A compaction or an import stopped among its renames: the new data file
// is in place, the new index and map still under their temporary names.
// Import finishes the renames as every writer's open does, says so (the
// rows of a stopped import are in before its own come), then adds; a dry
// run renames nothing and reads the folder as it will be.
TEST(ImportOverAStoppedStep, FinishesItSaysSoAndAdds) {
  for (const std::string step : {"REBUILD", "IMPORT"}) {
    SCOPED_TRACE(step);
    MemoryFiles files;
    files.SetBytes("KORVANT.DAT", RecordBytes("NEW"));
    files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "OLD"));
    files.SetBytes("KORVANT.MAP", MapBytes(1, 1, 1));
    files.SetBytes("KORVANT.ISI.NEW", NodeBytes(0, 0, "NEW"));
    files.SetBytes("KORVANT.MAP.NEW", MapBytes(1, 1, 1));
    files.SetBytes("KORVANT.INT", "KORVANT " + step + "\nKORVANT.DAT\nKORVANT.ISI\nKORVANT.MAP\nEND\n");
    const auto before = CatalogueFiles(files);
    const Ran dry = Import(files, "Program\r\nAdded\r\n", true);
    EXPECT_EQ(0, dry.status) << dry.err;
    EXPECT_EQ("in.csv: 1 record checked; none added (--dry-run)\n", dry.out);
    EXPECT_EQ(before, CatalogueFiles(files));
    EXPECT_TRUE(files.Has("KORVANT.INT"));
    const Ran ran = Import(files, "Program\r\nAdded\r\n");
    EXPECT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("", ran.err);
    EXPECT_EQ(std::string("Finished the renames of ") + (step == "IMPORT" ? "an import" : "a rebuild") +
                  " that had been stopped.\nin.csv: 1 record added\n",
              ran.out);
    for (const char* gone : {"KORVANT.INT", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
      EXPECT_FALSE(files.Has(gone)) << gone;
    EXPECT_EQ(kCsvHeader + "Added,,,,,,,,,,,,,,,,\r\nNEW,,,,,,,,,,,,,,,,\r\n", Export(files).out);
  }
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

}  // namespace
}  // namespace korvant::testing
