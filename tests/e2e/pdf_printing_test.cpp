// Reports printed to PDF through the real program: build/korvant under tmux
// with KORVANT_PRINTER naming a .pdf file, the PDFs read back through
// pdftotext -bbox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "pdf/pdf_test_support.h"
#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;
using pdf_testing::ExpectEveryWordInside;
using pdf_testing::kLetterForm;
using pdf_testing::ReadBack;
using pdf_testing::ReadPdf;

class PdfPrintingTest : public EndToEnd {
 protected:
  PdfPrintingTest() : EndToEnd(Tmux::kNeeded) {}
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CopyStartUpText();
    CopySortProgram();
  }

  // The rows of the pane, 1-based as the program counts them.
  std::string Row(TmuxSession& t, int row) {
    std::vector<std::string> rows = t.Rows();
    return rows.size() >= static_cast<size_t>(row) ? rows[row - 1] : "";
  }
};

TEST_F(PdfPrintingTest, EachReportBecomesItsOwnPdfCondensedAtTheMargin) {
  TmuxSession t;
  ASSERT_TRUE(Start(t, "; echo korvant ended $?", {{"KORVANT_PRINTER", "Report.pdf"}}));
  ToMainMenu(t);
  AddRecord(t, "Alpha Writer", "Word Processor");
  AddRecord(t, "Beta Calc", "Spreadsheet");
  Answer(t, "p");
  ASSERT_TRUE(t.WaitFor("If printer is on line, adjust paper & press any key to continue")) << t.Capture();
  t.Type(" ");
  for (const char* file : {"Report.pdf", "Report-2.pdf"}) {
    ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
    Answer(t, "s");
    ASSERT_TRUE(t.WaitFor("Search in a <A>nywhere or <R>etrieve all records?")) << t.Capture();
    Answer(t, "r");
    ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
    Answer(t, "n");
    ASSERT_TRUE(t.WaitFor(std::string("Report written to ") + file)) << t.Capture();
    EXPECT_EQ(0u, Row(t, 24).find(std::string("Report written to ") + file)) << t.Capture();
    ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  }
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
  EXPECT_FALSE(fs::exists(folder_ / "LPT1.PRN"));

  TempFolder reading;  // pdftotext's files go here
  // The first job begins with the set-up's CR LF, which takes no line: both
  // reports start on line 1, their titles at one height.
  std::vector<double> title_tops;
  for (const char* file : {"Report.pdf", "Report-2.pdf"}) {
    ReadBack pdf = ReadPdf(TempFolder::Read(folder_ / file));
    EXPECT_EQ(1, pdf.pages) << file;
    EXPECT_NEAR(612, pdf.page_width, 0.5) << file;
    EXPECT_NEAR(792, pdf.page_height, 0.5) << file;
    ExpectEveryWordInside(pdf, 18.0, file);
    // The report's lines: the title and page, the date a line below it,
    // the heading, the records, all condensed from the margin of 9 cells.
    struct Line {
      const char* word;
      int line;     // on the form
      double x_pt;  // on the form
    };
    // "Date" stands below column 19, after "KORVANT  Page - 1 ": the bare
    // line feed keeps the column.
    for (const Line& l : {Line{"KORVANT", 1, 37.8}, Line{"Date", 2, 37.8 + 18 * 4.2}, Line{"Program", 5, 37.8},
                          Line{"Alpha", 7, 37.8}, Line{"Beta", 8, 37.8}}) {
      const pdf_testing::Word* w = pdf.Find(l.word);
      ASSERT_NE(nullptr, w) << file << ": " << l.word;
      EXPECT_NEAR(kLetterForm.X(l.x_pt), w->x_min, 2.0) << file << ": " << l.word;
      const double middle = (w->y_min + w->y_max) / 2;
      EXPECT_GE(middle, kLetterForm.LineTop(l.line)) << file << ": " << l.word;
      EXPECT_LE(middle, kLetterForm.LineBottom(l.line)) << file << ": " << l.word;
    }
    title_tops.push_back(pdf.Find("KORVANT")->y_min);
    const pdf_testing::Word* alpha = pdf.Find("Alpha");
    ASSERT_NE(nullptr, alpha);
    EXPECT_NEAR(5 * 4.2 * kLetterForm.scale, alpha->x_max - alpha->x_min, 2.0) << file << ": condensed";
  }
  ASSERT_EQ(2u, title_tops.size());
  EXPECT_NEAR(title_tops[0], title_tops[1], 0.01) << "both titles at one height";
  EXPECT_FALSE(fs::exists(folder_ / "Report-3.pdf"));
}

}  // namespace
}  // namespace korvant::testing
