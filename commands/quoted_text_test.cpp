// Messages that quote text from outside (a file's contents, a file name)
// show its control characters in the U+XXXX form: nothing a terminal acts
// on reaches standard error raw.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"
#include "commands/pdf_command.h"

namespace korvant::testing {
namespace {

// The summary line of one problem of the kind it names.
std::string Summary1(const std::string& kind) {
  // Both counts are fixed at 1, so this suits only input with a single problem: "control
  // character" gives "1 problem (control character: 1)".
  return "korvant: in.csv: 1 problem (" + kind + ": 1); nothing imported\n";
}

// Nothing but printable ASCII, UTF-8 without controls, and line ends.
::testing::AssertionResult NothingRaw(const std::string& err) {
  for (size_t i = 0; i < err.size(); ++i) {
    // Unsigned, because a plain char may be signed, and bytes from 0x80 up would then be negative
    // and pass for controls below 0x20.
    const unsigned char c = static_cast<unsigned char>(err[i]);
    // UTF-8 writes U+0080 to U+009F as C2 80 to C2 9F, so C2 9B is a control while C2 A0 is not.
    // The length test keeps a C2 at the very end from reading past the text.
    const bool c1 = c == 0xC2 && i + 1 < err.size() && static_cast<unsigned char>(err[i + 1]) < 0xA0;
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1)
      return ::testing::AssertionFailure() << "a raw control byte " << int{c} << " at " << i;
  }
  return ::testing::AssertionSuccess();
}

TEST(QuotedText, ImportShowsTheFilesControlCharactersByName) {
  const struct {
    const char* label;
    std::string csv;
    std::string err;
  } cases[] = {
      {"a header cell that would set the title and clear the screen", "Program,\x1B]2;title\x07\x1B[2J\r\nA,b\r\n",
       "in.csv:1: U+001B]2;titleU+0007U+001B[2J: not a column of the catalogue (the columns are named as korvant "
       "export names them, case included; --map FROM=TO reads a column as one of them, --ignore COLUMN or "
       "--ignore-unknown passes over it)\n"
       "in.csv:1: the columns of the catalogue: Program, Type, Disk #, Location, Date Purchased, Amount ($), Other "
       "Programs on Disk, Commercial, Public Domain, Manual, Protected, Opinion: Outstanding, Opinion: Very Good, "
       "Opinion: Good, Opinion: Fair, Opinion: Poor, Remarks\n" +
           Summary1("columns not in the catalogue")},
      {"a C1 control in a field", "Program,Type\r\nA,x\xC2\x9By\r\n",
       "in.csv:2: Type: a control character (U+009B), which no field may hold\n" + Summary1("control character")},
      {"lines that end in CR alone", "Program,Type\rA,b\rB,c\rC,d\r",
       "in.csv:1: the lines end in CR alone; import reads lines that end in CR LF or LF\n" +
           Summary1("lines end in CR alone")},
  };
  for (const auto& c : cases) {
    MemoryFiles files;
    const Ran ran = Import(files, c.csv);
    // Status 1 is for a file that was read but whose contents were refused; a file that cannot be
    // opened gives 2, as in the next test.
    EXPECT_EQ(1, ran.status) << c.label;
    EXPECT_EQ(c.err, ran.err) << c.label;
    EXPECT_TRUE(NothingRaw(ran.err)) << c.label;
  }
}

TEST(QuotedText, AFileNameIsShownWithItsControlCharactersByName) {
  MemoryFiles files;
  // The 9B here has no C2 before it, so it is not valid UTF-8 and has no code point to name: the
  // messages show it as the byte \x9B, where the C2 9B of the field above became U+009B. The 1B is
  // ASCII and becomes U+001B.
  const std::string name = "in\x1B[2J\x9B.csv";
  const Ran imported = RunOn(files, [&](CommandEnv& env) {
    ImportOptions options;
    options.file = name;
    ImportInput input = OpenImportInput(env, name);
    return RunImport(env, options, input);
  });
  EXPECT_EQ(2, imported.status);
  EXPECT_EQ("korvant: inU+001B[2J\\x9B.csv: No such file or directory\n", imported.err);
  // RunPdf opens its input before it touches the output, so the missing file ends the run before
  // out.pdf is considered.
  const Ran pdf = RunOn(files, [&](CommandEnv& env) { return RunPdf(env, PdfOptions{name, "out.pdf"}); });
  EXPECT_EQ(2, pdf.status);
  EXPECT_EQ("korvant: inU+001B[2J\\x9B.csv: No such file or directory\n", pdf.err);
}

}  // namespace
}  // namespace korvant::testing
