// The printer's targets as KORVANT_PRINTER names them, on real files in a
// temporary folder, driven as the report program drives the printer: the
// target read as each job starts; for a PDF target the names the jobs get,
// nothing ever replaced, the printer's state carried from job to job and
// every job inside the printable area (positions read back from the PDFs),
// each job's PDF piped to a command, and the failures.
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
using pdf_testing::ExpectEveryWordInside;
using pdf_testing::FolderNames;
using pdf_testing::kA4Form;
using pdf_testing::kLetterForm;
using pdf_testing::kReportSetUp;
using pdf_testing::PdfInfoPages;
using pdf_testing::ReadBack;
using pdf_testing::ReadPdf;
using testing::TempFolder;

// The program's printer: the target `setting` names, or KORVANT_PRINTER's.
struct RealPrinter {
  // 132 columns, as the report program sets them.
  explicit RealPrinter(std::optional<std::string> target = std::nullopt)
      : setting(files, ::getpid(), std::move(target)) {
    printer.SetWidth(132);
  }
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
    EXPECT_NEAR(kLetterForm.X(37.8), w->x_min, 2.0) << file << ": 9 condensed cells of margin";
    EXPECT_NEAR(4.2 * kLetterForm.scale * static_cast<double>(std::string(word).size()), w->x_max - w->x_min, 2.0)
        << file << ": condensed cells";
    EXPECT_LE((w->y_min + w->y_max) / 2, kLetterForm.LineBottom(1))
        << file << ": each job starts at the top of its page";
  }
}

// A report of two pages as the report program prints it: the title with a
// bare line feed before the date, the heading, lines down to the form's
// last, and the next page's title.
std::string TwoPageReport() {
  std::string bytes;
  for (int page = 1; page <= 2; ++page) {
    bytes += "KORVANT  Page -" + std::to_string(page) + "\nDate - 01/02/90\r\n \r\n \r\n";
    bytes += "Program" + std::string(113, ' ') + "Amount\r\n" + std::string(124, '=') + "\r\n";
    for (int line = 7; line <= 66; ++line) bytes += "Record" + std::to_string(line) + std::string(110, ' ') + "END\r\n";
  }
  return bytes;
}

// The first report of a visit carries the set-up codes and their CR LF, a
// later one none: on Letter and A4 every word of both is a quarter inch
// inside each edge, and every page's title stands at one height.
TEST_F(PdfTargetTest, EveryJobOfAVisitLiesInsideThePrintableAreaTitlesAtOneHeight) {
  for (const auto& [paper, form] : {std::pair{"letter", kLetterForm}, std::pair{"a4", kA4Form}}) {
    ::setenv("KORVANT_PDF_PAPER", paper, 1);
    const std::string first = std::string(paper) + "-first.pdf";
    const std::string later = std::string(paper) + "-later.pdf";
    {
      RealPrinter real(first);
      EXPECT_EQ(first, Job(real.printer, kReportSetUp + TwoPageReport()));
    }
    RealPrinter real(later);
    EXPECT_EQ("", Job(real.printer, kReportSetUp));
    EXPECT_EQ(later, Job(real.printer, TwoPageReport()));
    std::vector<double> title_tops;
    for (const std::string& file : {first, later}) {
      const ReadBack pdf = ReadPdf(TempFolder::Read(file));
      EXPECT_EQ(2, pdf.pages) << file;
      ExpectEveryWordInside(pdf, 18.0, file);
      for (const pdf_testing::Word& w : pdf.words) {
        if (w.text == "KORVANT") title_tops.push_back(w.y_min);
        // The form's last line holds the last record of each page.
        if (w.text == "Record66") {
          EXPECT_GE((w.y_min + w.y_max) / 2, form.LineTop(66)) << file;
          EXPECT_LE((w.y_min + w.y_max) / 2, form.LineBottom(66)) << file;
        }
      }
    }
    ASSERT_EQ(4u, title_tops.size()) << paper;
    for (double top : title_tops) {
      EXPECT_NEAR(title_tops[0], top, 0.01) << paper;
      EXPECT_GE(top, form.LineTop(1) - 3.0) << paper << ": on line 1";
      EXPECT_LE(top, form.LineTop(1)) << paper << ": on line 1";
    }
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

// "pdf|dd of=saved.pdf" saves what it is given: after each job, the whole of
// that job's PDF, with the pages and words the file target makes of it.
TEST_F(PdfTargetTest, APdfCommandGetsEachJobAsOneWholePdf) {
  RealPrinter piped(std::string("pdf|dd of=saved.pdf status=none"));
  RealPrinter filed(std::string("filed.pdf"));
  const std::vector<std::string> jobs = {kReportSetUp + TwoPageReport(), "ONE PAGE\r\n"};
  const std::vector<int> pages = {2, 1};
  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ("", Job(piped.printer, jobs[i])) << "a command delivers no file";
    const std::string file = Job(filed.printer, jobs[i]);
    const std::string saved = TempFolder::Read("saved.pdf");
    EXPECT_EQ(0u, saved.rfind("%PDF-", 0)) << "job " << i;
    EXPECT_EQ(pages[i], PdfInfoPages(saved)) << "job " << i;
    EXPECT_EQ(PdfInfoPages(TempFolder::Read(file)), PdfInfoPages(saved)) << "job " << i;
    const ReadBack from_command = ReadPdf(saved);
    const ReadBack from_file = ReadPdf(TempFolder::Read(file));
    ASSERT_EQ(from_file.words.size(), from_command.words.size()) << "job " << i;
    for (size_t w = 0; w < from_file.words.size(); ++w) {
      EXPECT_EQ(from_file.words[w].text, from_command.words[w].text);
      EXPECT_NEAR(from_file.words[w].y_min, from_command.words[w].y_min, 0.01) << from_file.words[w].text;
    }
  }
}

TEST_F(PdfTargetTest, APdfCommandThatFailsIsReportedAsACommand) {
  struct Case {
    std::string target, error;
  };
  const std::vector<Case> cases = {
      {"pdf|cat no-such-file",
       "Printer command failed: exit status 1: cat: no-such-file: No such file or directory (cat no-such-file)"},
      {"pdf|no-such-printer-command-here", "Printer command failed: command not found (no-such-printer-command-here)"},
      {"PDF|false", "Printer command failed: exit status 1 (false)"},
  };
  for (const Case& c : cases) {
    RealPrinter real(c.target);
    Printer& printer = real.printer;
    printer.Print("LOST");
    printer.EndJob();
    EXPECT_EQ(c.error, printer.TakeError().value_or("")) << c.target;
    EXPECT_FALSE(printer.TakeError().has_value()) << c.target << ": reported once";
    EXPECT_FALSE(printer.TakeDelivered().has_value()) << c.target;
  }
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(PdfTargetTest, APdfCommandJobThatDrawsNothingStartsNoCommand) {
  RealPrinter real(std::string("pdf|dd of=started.pdf status=none"));
  EXPECT_EQ("", Job(real.printer, kReportSetUp));
  EXPECT_EQ("", Job(real.printer, "\r\n\n\x0C"));
  EXPECT_TRUE(FolderNames().empty());
  EXPECT_EQ("", Job(real.printer, "TEXT"));
  EXPECT_EQ((std::vector<std::string>{"started.pdf"}), FolderNames());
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
