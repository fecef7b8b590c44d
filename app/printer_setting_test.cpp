// The printer's targets as KORVANT_PRINTER names them, on real files in a
// temporary folder, driven as the report program drives the printer: the
// target read as each job starts; for a PDF target the names the jobs get,
// nothing ever replaced, the printer's state carried from job to job
// (positions read back from the PDFs), and the failures.
#include "app/printer_setting.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pdf/pdf_test_support.h"
#include "platform/printer.h"
#include "platform/real/real_platform.h"

namespace korvant {
namespace {

namespace fs = std::filesystem;
using pdf_testing::FolderNames;
using pdf_testing::kReportSetUp;
using pdf_testing::ReadBack;
using pdf_testing::ReadPdf;
using testing::TempFolder;

// The program's printer: the target `setting` names, or KORVANT_PRINTER's.
struct RealPrinter {
  explicit RealPrinter(std::optional<std::string> target = std::nullopt)
      : setting(files, ::getpid(), std::move(target)) {}
  RealClock clock;
  RealFiles files;
  PrinterSetting setting;
  Printer printer{clock, setting};
};

// One job through the printer; what it said it delivered ("" for nothing).
std::string Job(Printer& printer, const std::string& bytes) {
  printer.Print(bytes);
  printer.EndJob();
  auto error = printer.TakeError();
  EXPECT_FALSE(error.has_value()) << *error;
  return printer.TakeDelivered().value_or("");
}

class PdfTargetTest : public ::testing::Test {
 protected:
  void SetUp() override { ::unsetenv("KORVANT_PDF_PAPER"); }
  void TearDown() override { ::unsetenv("KORVANT_PDF_PAPER"); }
  TempFolder folder_;
};

TEST_F(PdfTargetTest, EachJobItsOwnFileTheNextFreeNameNothingReplaced) {
  TempFolder::Write("Out-2.PDF", "SOMEONE ELSE'S");
  RealPrinter real(std::string("Out.PDF"));
  Printer& printer = real.printer;
  EXPECT_EQ("Out.PDF", Job(printer, "FIRST\r\n"));
  EXPECT_EQ("Out-3.PDF", Job(printer, "SECOND\r\n"));
  EXPECT_EQ("Out-4.PDF", Job(printer, "THIRD\r\n"));
  EXPECT_EQ("SOMEONE ELSE'S", TempFolder::Read("Out-2.PDF"));
  // No temporary left behind, no file but these.
  EXPECT_EQ((std::vector<std::string>{"Out-2.PDF", "Out-3.PDF", "Out-4.PDF", "Out.PDF"}), FolderNames());
  EXPECT_NE(nullptr, ReadPdf(TempFolder::Read("Out.PDF")).Find("FIRST"));
  EXPECT_NE(nullptr, ReadPdf(TempFolder::Read("Out-3.PDF")).Find("SECOND"));
  EXPECT_NE(nullptr, ReadPdf(TempFolder::Read("Out-4.PDF")).Find("THIRD"));
}

TEST_F(PdfTargetTest, AFileOfTheFirstNameIsNotReplacedEvenInALaterRun) {
  {
    RealPrinter real(std::string("report.pdf"));
    Printer& printer = real.printer;
    EXPECT_EQ("report.pdf", Job(printer, "MONDAY\r\n"));
  }
  RealPrinter real(std::string("report.pdf"));
  Printer& printer = real.printer;
  EXPECT_EQ("report-2.pdf", Job(printer, "TUESDAY\r\n"));
  EXPECT_NE(nullptr, ReadPdf(TempFolder::Read("report.pdf")).Find("MONDAY"));
}

// The job's own temporary is made new: a link planted under its name is
// replaced, not written through. A killed job's temporary, under the id of
// a process that no longer runs, is removed by the next job.
TEST_F(PdfTargetTest, TheTemporariesAreMadeNewAndThoseOfKilledJobsRemoved) {
  fs::create_directory("outside");
  TempFolder::Write("outside/victim", "UNTOUCHED");
  fs::create_symlink("outside/victim", "out.pdf." + std::to_string(::getpid()) + ".tmp");
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(gone, ::waitpid(gone, nullptr, 0));  // reaped: its id runs no process now
  TempFolder::Write("out.pdf." + std::to_string(gone) + ".tmp", "LEFT BY A KILLED JOB");
  RealPrinter real(std::string("out.pdf"));
  EXPECT_EQ("out.pdf", Job(real.printer, "A JOB\r\n"));
  EXPECT_EQ("UNTOUCHED", TempFolder::Read("outside/victim"));
  EXPECT_EQ((std::vector<std::string>{"out.pdf", "outside"}), FolderNames());
}

TEST_F(PdfTargetTest, AJobThatDrawsNothingWritesNothing) {
  RealPrinter real(std::string("out.pdf"));
  Printer& printer = real.printer;
  EXPECT_EQ("", Job(printer, kReportSetUp));
  EXPECT_EQ("", Job(printer, "\r\n\n\x0C\x01"));
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_EQ("out.pdf", Job(printer, "TEXT"));
}

// The second report of a visit carries no set-up bytes: it prints condensed
// at the margin because the printer kept its settings.
TEST_F(PdfTargetTest, ThePrintersStateCarriesFromOneJobToTheNext) {
  RealPrinter real(std::string("out.pdf"));
  Printer& printer = real.printer;
  EXPECT_EQ("", Job(printer, kReportSetUp));  // the set-up alone, when the report program starts
  EXPECT_EQ("out.pdf", Job(printer, "FIRST\r\n"));
  EXPECT_EQ("out-2.pdf", Job(printer, "SECOND\r\n"));
  for (const auto& [file, word] : {std::pair{"out.pdf", "FIRST"}, std::pair{"out-2.pdf", "SECOND"}}) {
    ReadBack pdf = ReadPdf(TempFolder::Read(file));
    const pdf_testing::Word* w = pdf.Find(word);
    ASSERT_NE(nullptr, w) << file;
    EXPECT_NEAR(37.8, w->x_min, 2.0) << file << ": 9 condensed cells of margin";
    EXPECT_NEAR(4.2 * static_cast<double>(std::string(word).size()), w->x_max - w->x_min, 2.0)
        << file << ": condensed cells";
    EXPECT_LE((w->y_min + w->y_max) / 2, 12.0) << file << ": each job starts at the top of its page";
  }
}

TEST_F(PdfTargetTest, KorvantPdfPaperChoosesA4) {
  RealPrinter real(std::string("out.pdf"));
  Printer& printer = real.printer;
  ::setenv("KORVANT_PDF_PAPER", "A4", 1);
  EXPECT_EQ("out.pdf", Job(printer, "A4 PAGE"));
  ::setenv("KORVANT_PDF_PAPER", "letter", 1);
  EXPECT_EQ("out-2.pdf", Job(printer, "LETTER PAGE"));
  ReadBack a4 = ReadPdf(TempFolder::Read("out.pdf"));
  EXPECT_NEAR(595.3, a4.page_width, 0.5);
  EXPECT_NEAR(841.9, a4.page_height, 0.5);
  ReadBack letter = ReadPdf(TempFolder::Read("out-2.pdf"));
  EXPECT_NEAR(612, letter.page_width, 0.5);
  EXPECT_NEAR(792, letter.page_height, 0.5);
}

TEST_F(PdfTargetTest, APdfThatCannotBeWrittenIsAPrinterFailure) {
  struct Case {
    std::string target, paper, error;
  };
  const std::vector<Case> cases = {
      {"nowhere/out.pdf", "", "PDF not written: No such file or directory (nowhere/out.pdf)"},
      {"out.pdf", "b5", "PDF not written: KORVANT_PDF_PAPER is b5, not letter or a4 (out.pdf)"},
  };
  for (const Case& c : cases) {
    if (!c.paper.empty()) ::setenv("KORVANT_PDF_PAPER", c.paper.c_str(), 1);
    RealPrinter real(c.target);
    Printer& printer = real.printer;
    printer.Print("LOST");
    printer.EndJob();
    EXPECT_EQ(c.error, printer.TakeError().value_or("")) << c.target;
    EXPECT_FALSE(printer.TakeError().has_value()) << "reported once";
    EXPECT_FALSE(printer.TakeDelivered().has_value());
    ::unsetenv("KORVANT_PDF_PAPER");
    // The next job goes out again.
    if (c.paper.empty()) continue;
    EXPECT_EQ("out.pdf", Job(printer, "FOUND"));
  }
  EXPECT_EQ((std::vector<std::string>{"out.pdf"}), FolderNames());
}

TEST(PrinterSettingTest, TargetComesFromTheEnvironmentWhenTheJobStarts) {
  TempFolder folder;
  ::unsetenv("KORVANT_PRINTER");
  RealPrinter real;
  Printer& printer = real.printer;
  printer.Print("to the default");
  printer.EndJob();
  ::setenv("KORVANT_PRINTER", "named.prn", 1);
  printer.Print("to the named file");
  printer.EndJob();
  ::setenv("KORVANT_PRINTER", "|dd of=piped.prn status=none", 1);
  printer.Print("to the command");
  printer.EndJob();
  ::unsetenv("KORVANT_PRINTER");
  EXPECT_EQ("to the default", TempFolder::Read("LPT1.PRN"));
  EXPECT_EQ("to the named file", TempFolder::Read("named.prn"));
  EXPECT_EQ("to the command", TempFolder::Read("piped.prn"));
  EXPECT_FALSE(printer.TakeError().has_value());
}

TEST_F(PdfTargetTest, TheTargetComesFromKorvantPrinter) {
  ::setenv("KORVANT_PRINTER", "env.pdf", 1);
  RealPrinter real;
  Printer& printer = real.printer;
  EXPECT_EQ("env.pdf", Job(printer, "FROM THE ENVIRONMENT"));
  ::unsetenv("KORVANT_PRINTER");
  EXPECT_FALSE(fs::exists("LPT1.PRN"));
}

}  // namespace
}  // namespace korvant
