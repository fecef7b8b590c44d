// The PDF target's own rules: which names are PDF targets and the names the
// jobs get, and the file target on the memory files: the job written under
// the caller's process id and linked to the first free name.
#include "pdf/pdf_target.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files_memory.h"
#include "platform/printer.h"
#include "platform/scripted.h"

namespace korvant {
namespace {

TEST(PdfTarget, ANameEndingInPdfInAnyCaseIsAPdfTarget) {
  const std::pair<const char*, bool> cases[] = {
      {"Out.pdf", true},   {"OUT.PDF", true}, {"dir/r.Pdf", true}, {"|lpr out.pdf", false},   {"out.pdf.prn", false},
      {"LPT1.PRN", false}, {"pdf", false},    {".pdf", false},     {"pdf|lp out.pdf", false},
  };
  for (const auto& [target, pdf] : cases) EXPECT_EQ(pdf, IsPdfTarget(target)) << target;
  EXPECT_EQ("Out.PDF", PdfFileName("Out.PDF", 1));
  EXPECT_EQ("Out-2.PDF", PdfFileName("Out.PDF", 2));
  EXPECT_EQ("dir/r-13.pdf", PdfFileName("dir/r.pdf", 13));
}

TEST(PdfTarget, PdfBarAndACommandPipesEachJobsPdfToTheCommand) {
  const std::pair<const char*, const char*> cases[] = {
      {"pdf|lp -d office", "lp -d office"},
      {"PDF|lp", "lp"},
      {"Pdf|", ""},
      {"pdf|lp out.pdf", "lp out.pdf"},
      {"|lp -d office", nullptr},
      {"pdf", nullptr},
      {"pdfs|lp", nullptr},
      {"out.pdf", nullptr},
      {" pdf|lp", nullptr},
  };
  for (const auto& [target, command] : cases) {
    const std::optional<std::string> got = PdfCommand(target);
    ASSERT_EQ(command != nullptr, got.has_value()) << target;
    if (command) {
      EXPECT_EQ(command, *got) << target;
    }
  }
}

TEST(PdfFileTarget, AJobIsWrittenUnderTheProcessesTemporaryNameAndLinkedToTheFirstFreeName) {
  MemoryFiles files;
  files.SetBytes("out.pdf", "EARLIER");
  files.SetBytes("out.pdf.77.tmp", "LEFT BY A KILLED RUN OF PROCESS 77");
  ScriptedClock clock;
  PdfFileTarget target(files, "out.pdf", 77);
  Printer printer(clock, target);
  printer.Print("%PDF-1.5 the bytes of a job");
  printer.EndJob();
  EXPECT_FALSE(printer.TakeError().has_value());
  EXPECT_EQ("out-2.pdf", printer.TakeDelivered().value_or("none"));
  EXPECT_EQ("%PDF-1.5 the bytes of a job", files.Bytes("out-2.pdf"));
  EXPECT_EQ("EARLIER", files.Bytes("out.pdf"));
  EXPECT_FALSE(files.Has("out.pdf.77.tmp"));
}

}  // namespace
}  // namespace korvant
