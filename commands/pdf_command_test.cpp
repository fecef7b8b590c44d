// korvant pdf on real files in a temporary folder: what the system does
// with FIFOs, links, a write that fails half way and renames matters here.
// The PDFs are read back through pdftotext -bbox.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/pdf_command.h"
#include "pdf/pdf_test_support.h"
#include "platform/real/real_platform.h"
#include "tests/support/command_run.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using pdf_testing::ExpectEveryWordInside;
using pdf_testing::FolderNames;
using pdf_testing::kA4Form;
using pdf_testing::kLetterForm;
using pdf_testing::kReportSetUp;
using pdf_testing::ReadBack;
using pdf_testing::ReadPdf;
using testing::Ran;
using testing::TempFolder;

Ran Pdf(const std::string& in, const std::string& out, pdf::Paper paper = pdf::Paper::kLetter,
        const std::string& input = {}) {
  RealFiles files;
  return testing::RunOn(
      files,
      [&](CommandEnv& env) {
        return RunPdf(env, PdfOptions{in, out, paper});
      },
      input);
}

void ExpectPaper(const ReadBack& pdf, double width, double height) {
  EXPECT_NEAR(width, pdf.page_width, 0.5);
  EXPECT_NEAR(height, pdf.page_height, 0.5);
}

class PdfCommandTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(PdfCommandTest, RendersThePrinterFileAsTheFormLaidItOut) {
  TempFolder::Write("LPT1.PRN", kReportSetUp +
                                    "KORVANT  Page - 1\r\n\x0C"
                                    "SECOND PAGE\r\n");
  Ran ran = Pdf("LPT1.PRN", "report.pdf");
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.err);
  EXPECT_EQ("", ran.out);
  // Only the PDF is left beside the input: no temporary.
  EXPECT_EQ((std::vector<std::string>{"LPT1.PRN", "report.pdf"}), FolderNames());
  ReadBack pdf = ReadPdf(TempFolder::Read("report.pdf"));
  EXPECT_EQ(2, pdf.pages);
  ExpectPaper(pdf, 612, 792);
  const pdf_testing::Word* title = pdf.Find("KORVANT");
  ASSERT_NE(nullptr, title);
  EXPECT_EQ(1, title->page);
  EXPECT_NEAR(kLetterForm.X(37.8), title->x_min, 2.0) << "9 condensed cells of margin";
  EXPECT_NEAR(7 * 4.2 * kLetterForm.scale, title->x_max - title->x_min, 2.0) << "condensed cells";
  // The set-up's line end at the top takes no line: the title is on line 1.
  EXPECT_GE((title->y_min + title->y_max) / 2, kLetterForm.LineTop(1));
  EXPECT_LE((title->y_min + title->y_max) / 2, kLetterForm.LineBottom(1));
  ExpectEveryWordInside(pdf, 18.0, "report.pdf");
  ASSERT_NE(nullptr, pdf.Find("SECOND"));
  EXPECT_EQ(2, pdf.Find("SECOND")->page);
}

TEST_F(PdfCommandTest, DashIsStandardInputAndOutput) {
  Ran ran = Pdf("-", "-", pdf::Paper::kLetter, "FROM STDIN\r\n");
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.err);
  ASSERT_EQ(0u, ran.out.rfind("%PDF-", 0));
  ReadBack pdf = ReadPdf(ran.out);
  EXPECT_EQ(1, pdf.pages);
  EXPECT_NE(nullptr, pdf.Find("STDIN"));
  EXPECT_FALSE(fs::exists("-"));
}

// A read of standard input that fails is no end of it: whether it fails at
// once or after lines were read, nothing is written.
TEST_F(PdfCommandTest, AReadErrorOnStandardInputWritesNothing) {
  std::string lines;
  size_t after_333 = 0;
  for (int i = 1; i <= 3000; ++i) {
    lines += "LINE " + std::to_string(i) + "\r\n";
    if (i == 333) after_333 = lines.size();
  }
  for (const size_t fails_at : {size_t{0}, after_333, lines.size() - 1}) {
    for (const std::string out : {"out.pdf", "-"}) {
      RealFiles files;
      MemoryStreams streams(lines);
      streams.FailInputAt(fails_at, "Input/output error");
      CommandEnv env{files, streams, ""};
      EXPECT_EQ(2, RunPdf(env, PdfOptions{"-", out, pdf::Paper::kLetter})) << fails_at << " " << out;
      EXPECT_EQ("korvant: cannot read standard input: Input/output error\n", streams.err()) << fails_at << " " << out;
      EXPECT_EQ("", streams.out()) << fails_at << " " << out;
      EXPECT_TRUE(FolderNames().empty()) << fails_at << " " << out;
    }
  }
}

TEST_F(PdfCommandTest, InputThatDrawsNothingGivesOneBlankPage) {
  for (const std::string& input : {std::string(), kReportSetUp + "\r\n\n\n", std::string("\x0C\x0C")}) {
    TempFolder::Write("blank.prn", input);
    Ran ran = Pdf("blank.prn", "blank.pdf");
    EXPECT_EQ(0, ran.status);
    ReadBack pdf = ReadPdf(TempFolder::Read("blank.pdf"));
    EXPECT_EQ(1, pdf.pages) << ::testing::PrintToString(input);
    EXPECT_TRUE(pdf.words.empty()) << ::testing::PrintToString(input);
  }
}

TEST_F(PdfCommandTest, SkippedControlCodesAreCountedOnceOnStandardError) {
  struct Case {
    std::string bytes;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"PLAIN\r\n", ""},
      {"ONE\x01"
       "CODE",
       "korvant: skipped 1 control code the printer does not know\n"},
      {"\x01\x02\x7F"
       "A\x1B\x01"
       "B\r\n\x03",
       "korvant: skipped 5 control codes the printer does not know\n"},
  };
  for (const Case& c : cases) {
    TempFolder::Write("in.prn", c.bytes);
    Ran ran = Pdf("in.prn", "out.pdf");
    EXPECT_EQ(0, ran.status);
    EXPECT_EQ(c.err, ran.err) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(PdfCommandTest, FailuresAreOneLineAndStatusTwo) {
  fs::create_directory("folder");
  TempFolder::Write("in.prn", "TEXT\x01\r\n");
  struct Case {
    std::string in, out, err;
  };
  const std::vector<Case> cases = {
      {"missing.prn", "out.pdf", "korvant: missing.prn: No such file or directory\n"},
      {"folder", "out.pdf", "korvant: folder: not a regular file (a pipe, a device or a folder)\n"},
      {"in.prn", "folder", "korvant: folder: not a regular file (a pipe, a device or a folder)\n"},
      {"in.prn", "nowhere/out.pdf", "korvant: nowhere/out.pdf: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Ran ran = Pdf(c.in, c.out);
    EXPECT_EQ(2, ran.status) << c.in << " " << c.out;
    EXPECT_EQ(c.err, ran.err) << c.in << " " << c.out;
  }
  EXPECT_EQ((std::vector<std::string>{"folder", "in.prn"}), FolderNames());
  EXPECT_TRUE(fs::is_empty("folder"));
}

TEST_F(PdfCommandTest, AWriteThatFailsHalfWayLeavesTheOldOutAsItWas) {
  TempFolder::Write("in.prn", kReportSetUp + "A REPORT\r\n");
  TempFolder::Write("out.pdf", "THE OLD PDF");
  // Files may grow to 1000 bytes only: the PDF's write fails part way, with
  // the system's own error, as on a full disk.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old_limit));
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
  Ran ran = Pdf("in.prn", "out.pdf");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: out.pdf: File too large\n", ran.err);
  EXPECT_EQ("THE OLD PDF", TempFolder::Read("out.pdf"));
  EXPECT_EQ((std::vector<std::string>{"in.prn", "out.pdf"}), FolderNames());
}

TEST_F(PdfCommandTest, AFifoIsWrittenToNotRenamedOver) {
  TempFolder::Write("in.prn", "THROUGH THE FIFO\r\n");
  ASSERT_EQ(0, ::mkfifo("out.fifo", 0600));
  // The reading end first, without waiting for a writer; a PDF this small
  // fits in the pipe, so the command never waits for it to be read.
  int reader = ::open("out.fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  Ran ran = Pdf("in.prn", "out.fifo");
  std::string got;
  char block[4096];
  for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;) got.append(block, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.err);
  EXPECT_TRUE(fs::is_fifo("out.fifo"));
  EXPECT_EQ((std::vector<std::string>{"in.prn", "out.fifo"}), FolderNames());
  ASSERT_EQ(0u, got.rfind("%PDF-", 0)) << got.size() << " bytes came through";
  EXPECT_NE(nullptr, ReadPdf(got).Find("FIFO"));
}

// /dev/stdout is a link to the process's own output; renaming over it would
// replace the system's link. A link in the temporary folder shows the rule
// without going near /dev.
TEST_F(PdfCommandTest, ALinkIsWrittenThroughNotReplaced) {
  TempFolder::Write("in.prn", "THROUGH THE LINK\r\n");
  TempFolder::Write("target.pdf", "OLD");
  fs::create_symlink("target.pdf", "link.pdf");
  Ran ran = Pdf("in.prn", "link.pdf");
  EXPECT_EQ(0, ran.status);
  EXPECT_EQ("", ran.err);
  EXPECT_TRUE(fs::is_symlink("link.pdf"));
  EXPECT_NE(nullptr, ReadPdf(TempFolder::Read("target.pdf")).Find("LINK"));
  // A dangling link is not made into a file.
  fs::create_symlink("gone.pdf", "dangling.pdf");
  ran = Pdf("in.prn", "dangling.pdf");
  EXPECT_EQ(2, ran.status);
  EXPECT_EQ("korvant: dangling.pdf: No such file or directory\n", ran.err);
  EXPECT_FALSE(fs::exists("gone.pdf"));
}

TEST_F(PdfCommandTest, A4IsTheLetterPageScaled) {
  TempFolder::Write("in.prn", "TOP\r\n" + std::string(64, '\n') + "BOTTOM");
  Ran ran = Pdf("in.prn", "a4.pdf", pdf::Paper::kA4);
  EXPECT_EQ(0, ran.status);
  ReadBack pdf = ReadPdf(TempFolder::Read("a4.pdf"));
  EXPECT_EQ(1, pdf.pages);
  ExpectPaper(pdf, 595.3, 841.9);
  ExpectEveryWordInside(pdf, 18.0, "a4.pdf");
  const pdf_testing::Word* top = pdf.Find("TOP");
  const pdf_testing::Word* bottom = pdf.Find("BOTTOM");
  ASSERT_NE(nullptr, top);
  ASSERT_NE(nullptr, bottom);
  // Line 1 and line 66, in their bands of the form scaled onto A4.
  EXPECT_GE((top->y_min + top->y_max) / 2, kA4Form.LineTop(1));
  EXPECT_LE((top->y_min + top->y_max) / 2, kA4Form.LineBottom(1));
  EXPECT_GE((bottom->y_min + bottom->y_max) / 2, kA4Form.LineTop(66));
  EXPECT_LE((bottom->y_min + bottom->y_max) / 2, kA4Form.LineBottom(66));
  EXPECT_NEAR(kA4Form.X(0.0), top->x_min, 0.5);
  EXPECT_NEAR(kA4Form.X(0.0), bottom->x_min, 0.5);
}

}  // namespace
}  // namespace korvant
