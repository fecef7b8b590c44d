// The PDF target's own rules: which names are PDF targets and the names the
// jobs get, and the file target on the memory files: the job written under
// the caller's process id and linked to the first free name.
#include "pdf/pdf_target.h"

#include <gtest/gtest.h>

#include <map>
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
  PdfFileTarget target(files, "out.pdf", 77, [](int) { return true; });
  Printer printer(clock, target);
  printer.Print("%PDF-1.5 the bytes of a job");
  printer.EndJob();
  EXPECT_FALSE(printer.TakeError().has_value());
  EXPECT_EQ("out-2.pdf", printer.TakeDelivered().value_or("none"));
  EXPECT_EQ("%PDF-1.5 the bytes of a job", files.Bytes("out-2.pdf"));
  EXPECT_EQ("EARLIER", files.Bytes("out.pdf"));
  EXPECT_FALSE(files.Has("out.pdf.77.tmp"));
}

// A job killed before its end leaves its temporary under its process id; a
// later job, of any process, removes those whose process no longer runs.
TEST(PdfFileTarget, AJobRemovesTheTemporariesOfJobsWhoseProcessNoLongerRuns) {
  for (const std::string folder : {"", "reports/"}) {
    MemoryFiles files;
    const std::map<std::string, std::string> kept = {
        {folder + "out.pdf.42.tmp", "A JOB OF PROCESS 42, STILL RUNNING"},
        {folder + "out.pdf.tmp", "THE PDF COMMAND'S"},
        {folder + "out.pdf.4x.tmp", "NOT A PROCESS ID"},
        {folder + "other.pdf.41.tmp", "ANOTHER TARGET'S"},
        {folder + "out.pdf.41.tmp.pdf", "A NAME OF ITS OWN"},
        {"elsewhere/out.pdf.41.tmp", "ANOTHER FOLDER'S"},
    };
    for (const auto& [name, bytes] : kept) files.SetBytes(name, bytes);
    files.SetBytes(folder + "out.pdf.41.tmp", "LEFT BY A KILLED JOB OF PROCESS 41");
    files.SetBytes(folder + "out.pdf.43.tmp", "LEFT BY A KILLED JOB OF PROCESS 43");
    ScriptedClock clock;
    PdfFileTarget target(files, folder + "out.pdf", 77, [](int process_id) { return process_id == 42; });
    Printer printer(clock, target);
    printer.Print("%PDF-1.5 a later job");
    printer.EndJob();
    EXPECT_EQ(folder + "out.pdf", printer.TakeDelivered().value_or("none"));
    EXPECT_FALSE(files.Has(folder + "out.pdf.41.tmp")) << folder;
    EXPECT_FALSE(files.Has(folder + "out.pdf.43.tmp")) << folder;
    for (const auto& [name, bytes] : kept) EXPECT_EQ(bytes, files.Bytes(name)) << name;
  }
}

// A crash just after the link into place (a kill or a power cut) leaves the
// whole PDF under its name: it was synced before it was linked.
TEST(PdfFileTarget, ACrashJustAfterTheLinkLeavesTheWholePdf) {
  for (const MemoryFiles::Crash kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
    MemoryFiles files;
    files.CrashJustAfterRename(0, kind);
    ScriptedClock clock;
    PdfFileTarget target(files, "out.pdf", 77, [](int) { return false; });
    Printer printer(clock, target);
    printer.Print("%PDF-1.5 the whole job");
    EXPECT_THROW(printer.EndJob(), SimulatedCrash);
    EXPECT_TRUE(files.Crashed());
    EXPECT_EQ("%PDF-1.5 the whole job", files.Bytes("out.pdf"));
  }
}

// The PDF linked into place is the job delivered, even when the folder's
// sync after the link fails: nothing says it was not written.
TEST(PdfFileTarget, APdfInPlaceIsDeliveredThoughItsFolderCouldNotBeSynced) {
  MemoryFiles files;
  files.FailFolderSync("out.pdf");
  ScriptedClock clock;
  PdfFileTarget target(files, "out.pdf", 77, [](int) { return false; });
  Printer printer(clock, target);
  printer.Print("%PDF-1.5 the job");
  printer.EndJob();
  EXPECT_EQ("none", printer.TakeError().value_or("none"));
  EXPECT_EQ("out.pdf", printer.TakeDelivered().value_or("none"));
  EXPECT_EQ("%PDF-1.5 the job", files.Bytes("out.pdf"));
  EXPECT_FALSE(files.Has("out.pdf.77.tmp"));
}

}  // namespace
}  // namespace korvant
