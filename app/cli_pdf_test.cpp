// korvant pdf through the command line: its words, --paper and the usage
// errors. What the command does with files is tested beside it
// (commands/pdf_command_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/files_memory.h"

namespace korvant {
namespace {

struct Ran {
  int status = -1;
  std::string out, err;
};

Ran RunKorvant(MemoryFiles& files, std::vector<const char*> args) {
  args.insert(args.begin(), "korvant");
  MemoryStreams streams("PIPED\r\n");
  CommandEnv env{files, streams, ""};
  Ran ran;
  ran.status = RunCommandLine(static_cast<int>(args.size()), args.data(), env,
                              [](const std::string&) { return std::string(); });
  ran.out = streams.out();
  ran.err = streams.err();
  return ran;
}

TEST(PdfCommandLine, PaperIsLetterUnlessA4InAnyCase) {
  MemoryFiles files;
  files.SetBytes("LPT1.PRN", "\x0F\x1Bl\x09\r\nREPORT\r\n");
  struct Case {
    std::vector<const char*> args;
    const char* media_box;
  };
  const std::vector<Case> cases = {
      {{"pdf", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
      {{"pdf", "--paper", "letter", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
      {{"pdf", "--paper", "a4", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 595.276 841.89 ]"},
      {{"pdf", "--paper=A4", "LPT1.PRN", "out.pdf"}, "/MediaBox [ 0 0 595.276 841.89 ]"},
      {{"pdf", "LPT1.PRN", "--paper", "Letter", "out.pdf"}, "/MediaBox [ 0 0 612 792 ]"},
  };
  for (const Case& c : cases) {
    files.Remove("out.pdf");
    Ran ran = RunKorvant(files, c.args);
    EXPECT_EQ(0, ran.status) << ran.err;
    EXPECT_EQ("", ran.err);
    EXPECT_NE(std::string::npos, files.Bytes("out.pdf").find(c.media_box)) << c.media_box;
  }
}

TEST(PdfCommandLine, DashesAreTheStandardStreams) {
  MemoryFiles files;
  Ran ran = RunKorvant(files, {"pdf", "-", "-"});
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(0u, ran.out.rfind("%PDF-", 0));
  EXPECT_FALSE(files.Has("-"));
}

TEST(PdfCommandLine, UsageErrorsAreOneLineAndStatusTwo) {
  MemoryFiles files;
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
    Ran ran = RunKorvant(files, args);
    const std::string shown = ::testing::PrintToString(args);
    EXPECT_EQ(2, ran.status) << shown;
    EXPECT_EQ("", ran.out) << shown;
    EXPECT_EQ(0u, ran.err.rfind("korvant: ", 0)) << ran.err;
    EXPECT_EQ(ran.err.size() - 1, ran.err.find('\n')) << "one line: " << ran.err;
    EXPECT_FALSE(files.Has("out.pdf")) << shown;
  }
  EXPECT_EQ("korvant: --paper: b5 not in {letter,a4} (korvant --help lists the commands)\n",
            RunKorvant(files, {"pdf", "--paper", "b5", "in.prn", "out.pdf"}).err);
}

TEST(PdfCommandLine, HelpNamesTheCommand) {
  MemoryFiles files;
  Ran all = RunKorvant(files, {"--help"});
  EXPECT_NE(std::string::npos, all.out.find("pdf")) << all.out;
  Ran own = RunKorvant(files, {"pdf", "--help"});
  EXPECT_EQ(0, own.status);
  EXPECT_NE(std::string::npos, own.out.find("--paper letter|a4")) << own.out;
  EXPECT_NE(std::string::npos, own.out.find("IN")) << own.out;
}

}  // namespace
}  // namespace korvant
