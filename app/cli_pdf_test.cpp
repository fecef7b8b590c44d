// korvant pdf through the command line: its words, --paper and the usage
// errors. What the command does with files is tested beside it
// (commands/pdf_command_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line_test_support.h"

namespace korvant::testing {
namespace {

// Standard input holds a printer file of its own, for IN given as "-".
Ran RunPdf(MemoryFiles& files, std::vector<const char*> args) {
  return RunKorvant(files, std::move(args), "PIPED\r\n");
}

// The paper is read back from the PDF's /MediaBox, in points of 1/72 inch: letter is 8.5 x 72 =
// 612 wide, and A4 is 210 / 25.4 x 72 = 595.276.
TEST(PdfCommandLine, PaperIsLetterUnlessA4InAnyCase) {
  MemoryFiles files;
  files.SetBytes("LPT1.PRN", "\x0F\x1Bl\x09\r\nREPORT\r\n");
  struct Case {
    std::vector<const char*> args;
    const char* media_box;
  };
  // The option is tried before and between the file names, joined to its value or apart, and in
  // other cases than lower.
  const std::vector<Case> cases = {
      {{"pdf", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
      {{"pdf", "--paper", "letter", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
      {{"pdf", "--paper", "a4", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 595.276 841.89 ]"},
      {{"pdf", "--paper=A4", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 595.276 841.89 ]"},
      {{"pdf", "LPT1.PRN", "--paper", "Letter", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
  };
  for (const Case& c : cases) {
    // All cases share the files, so an earlier PDF must go or it could pass for this one's. On the
    // first turn there is none, and Remove must still succeed.
    ASSERT_TRUE(files.Remove("out.pdf").ok());
    Ran ran = RunPdf(files, c.args);
    EXPECT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("", ran.err);
    EXPECT_NE(std::string::npos, files.Bytes("out.pdf").find(c.media_box)) << c.media_box;
  }
}

// The PDF in ran.out was made from the text RunPdf pipes in, so both dashes were understood, and
// no file called "-" was written.
TEST(PdfCommandLine, DashesAreTheStandardStreams) {
  MemoryFiles files;
  Ran ran = RunPdf(files, {"pdf", "-", "-"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(0u, ran.out.rfind("%PDF-", 0));
  EXPECT_FALSE(files.Has("-"));
}

TEST(PdfCommandLine, UsageErrorsAreOneLineAndStatusTwo) {
  MemoryFiles files;
  // An unreadable IN also gives status 2, so the file must exist for the status to point at the
  // usage.
  files.SetBytes("in.prn", "X");
  const std::vector<std::vector<const char*>> cases = {
      {"pdf"},
      {"pdf", "in.prn"},
      {"pdf", "in.prn", "out.pdf", "extra.pdf"},
      {"pdf", "--paper", "b5", "in.prn", "out.pdf"},
      {"pdf", "--paper"},
      {"pdf", "--folder", "x", "in.prn", "out.pdf"},
  };
  for (const auto& args : cases) {
    Ran ran = RunPdf(files, args);
    // The first case has no second word to tell it by, so failures show the whole argument list.
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(2, ran.status) << shown;
    EXPECT_EQ("", ran.out) << shown;
    EXPECT_EQ(0u, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_FALSE(files.Has("out.pdf")) << shown;
  }
  EXPECT_EQ("korvant: --paper: b5 not in {letter,a4} (korvant --help lists the commands)\n",
            RunPdf(files, {"pdf", "--paper", "b5", "in.prn", "out.pdf"}).err);
}

TEST(PdfCommandLine, HelpNamesTheCommand) {
  MemoryFiles files;
  Ran all = RunPdf(files, {"--help"});
  EXPECT_NE(std::string::npos, all.out.find("pdf")) << all.out;
  Ran own = RunPdf(files, {"pdf", "--help"});
  EXPECT_EQ(0, own.status);
  // The option_text set by the parser is what puts letter|a4 here in place of a type name.
  EXPECT_NE(std::string::npos, own.out.find("--paper letter|a4")) << own.out;
  EXPECT_NE(std::string::npos, own.out.find("IN")) << own.out;
}

}  // namespace
}  // namespace korvant::testing
