// Symbolic links planted in the data folder, pointing at a file outside
// it, under every name the programs write, and under the names a stopped
// rebuild's last step takes: the real binary, real files, real links.
// Every file the programs create or replace in the folder is replaced or
// made new, never written through a link; a step that names anything but
// a regular file is refused and nothing is renamed. The printer file
// LPT1.PRN is a name a user may point elsewhere: it is followed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

const std::string kUntouched = "the file outside the folder, untouched\n";

class PlantedLinksTest : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    victim_ = scratch_->path() / "victim";
    TempFolder::Write(victim_, kUntouched);
  }

  // Three records saved by import, and a printer file to render.
  void MakeCatalogue() {
    TempFolder::Write(scratch_->path() / "three.csv", "Program,Amount ($)\nMid,50\nCheap,5\nDear,500\n");
    ASSERT_EQ(0, Run(folder_, "import " + ShellQuote((scratch_->path() / "three.csv").string())).status);
    TempFolder::Write(folder_ / "in.prn", "A PRINTED LINE\r\n");
  }

  // `name` in the data folder made a link to the file outside it.
  void Plant(const std::string& name) const {
    std::error_code ec;
    fs::remove(folder_ / name, ec);
    fs::create_symlink(victim_, folder_ / name);
  }

  // The file outside is as it was, and `name` is no link any more.
  void ExpectNotWrittenThrough(const std::string& name, const std::string& trial) const {
    EXPECT_EQ(kUntouched, TempFolder::Read(victim_)) << trial << ": written through " << name;
    EXPECT_FALSE(fs::is_symlink(folder_ / name)) << trial << ": " << name << " is still the link";
  }

  // The catalogue under tmux, started with `env`, through its start-up
  // text; its exit status and the terminal's shown after it ends.
  bool StartProgram(TmuxSession& t, std::map<std::string, std::string> env = {}) {
    return Start(t, "; echo korvant ended $?", std::move(env));
  }

  fs::path victim_;
};

// A stopped rebuild's intent file naming a link, a link as the intent file
// itself, a FIFO as a new file: every writable open (the program, import,
// rebuild) and every reader (check, export) refuses with the reason,
// renames nothing and reads nothing through the link.
TEST_F(PlantedLinksTest, AStepThatNamesAnythingButARegularFileIsRefusedAndNothingIsRenamed) {
  MakeCatalogue();
  CopyStartUpText();
  const std::string catalogue = CatalogueFiles(folder_);
  const std::string intent = "KORVANT REBUILD\nKORVANT.ISI\nEND\n";
  struct Plan {
    const char* label;
    std::function<void()> plant;
    std::string refusal;  // the line every open says
  };
  const Plan plans[] = {
      {"KORVANT.ISI.NEW a link",
       [&] {
         TempFolder::Write(folder_ / "KORVANT.INT", intent);
         Plant("KORVANT.ISI.NEW");
       },
       "korvant: KORVANT.ISI.NEW: a symbolic link, so no rebuild or import wrote it: nothing was renamed (remove it if "
       "you "
       "made it)\n"},
      {"KORVANT.INT a link",
       [&] {
         TempFolder::Write(victim_, intent);
         Plant("KORVANT.INT");
         TempFolder::Write(folder_ / "KORVANT.ISI.NEW", "");
       },
       "korvant: KORVANT.INT: a symbolic link, so no rebuild or import wrote it: nothing was renamed (remove it if you "
       "made "
       "it)\n"},
      {"KORVANT.ISI.NEW a FIFO",
       [&] {
         TempFolder::Write(folder_ / "KORVANT.INT", intent);
         ASSERT_EQ(0, ::mkfifo((folder_ / "KORVANT.ISI.NEW").c_str(), 0600));
       },
       "korvant: KORVANT.ISI.NEW: not a regular file, so no rebuild or import wrote it: nothing was renamed (remove it "
       "if you "
       "made it)\n"},
  };
  const std::string csv = ShellQuote((scratch_->path() / "three.csv").string());
  for (const Plan& plan : plans) {
    for (const std::string& args : {"import " + csv, std::string("rebuild"), std::string("rebuild --compact"),
                                    std::string("check"), std::string("export")}) {
      plan.plant();
      const std::string outside = TempFolder::Read(victim_);
      const Ran ran = Run(folder_, args);
      EXPECT_EQ(2, ran.status) << plan.label << ", " << args;
      EXPECT_EQ(plan.refusal, ran.err) << plan.label << ", " << args;
      EXPECT_EQ("", ran.out) << plan.label << ", " << args;
      EXPECT_EQ(catalogue, CatalogueFiles(folder_)) << plan.label << ", " << args;
      EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ / "KORVANT.INT"))) << plan.label << ", " << args;
      EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ / "KORVANT.ISI.NEW"))) << plan.label << ", " << args;
      EXPECT_EQ(outside, TempFolder::Read(victim_)) << plan.label << ", " << args;
      fs::remove(folder_ / "KORVANT.INT");
      fs::remove(folder_ / "KORVANT.ISI.NEW");
      TempFolder::Write(victim_, kUntouched);
    }
  }

  // The program's own open: it ends with status 1 and the line.
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  plans[0].plant();
  TmuxSession t;
  ASSERT_TRUE(StartProgram(t));
  ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("korvant ended 1")) << t.History();
  EXPECT_NE(std::string::npos, t.History().find(plans[0].refusal.substr(0, plans[0].refusal.size() - 1)))
      << t.History();
  EXPECT_EQ(catalogue, CatalogueFiles(folder_));
  EXPECT_TRUE(fs::is_symlink(folder_ / "KORVANT.ISI.NEW"));
  EXPECT_EQ(kUntouched, TempFolder::Read(victim_));
}

// The names the commands write, each in its own trial with a link planted
// under it: made new or renamed over, the outside file never touched.
TEST_F(PlantedLinksTest, LinksUnderEveryNameTheCommandsWriteAreReplacedNotWrittenThrough) {
  MakeCatalogue();
  struct Trial {
    std::string name;  // the name a link is planted under
    std::string args;  // the command that writes it
  };
  const std::vector<Trial> trials = {
      {"KORVANT.DAT.NEW", "rebuild --compact"},
      {"KORVANT.ISI.NEW", "rebuild --compact"},
      {"KORVANT.MAP.NEW", "rebuild --compact"},
      {"KORVANT.DAT.BAK", "rebuild --compact"},
      {"KORVANT.ISI.BAK", "rebuild --compact"},
      {"KORVANT.MAP.BAK", "rebuild --compact"},
      {"KORVANT.DAT.BAK.tmp", "rebuild --compact"},
      {"KORVANT.ISI.BAK.tmp", "rebuild --compact"},
      {"KORVANT.MAP.BAK.tmp", "rebuild --compact"},
      {"KORVANT.INT.tmp", "rebuild --compact"},
      {"KORVANT.ISI.BAK", "rebuild"},
      {"KORVANT.INT.tmp", "rebuild"},
      {"out.pdf.tmp", "pdf in.prn out.pdf"},
  };
  for (const Trial& trial : trials) {
    const std::string label = trial.name + " under " + trial.args;
    Plant(trial.name);
    const Ran ran = Run(folder_, trial.args);
    EXPECT_EQ(0, ran.status) << label << ": " << ran.err;
    ExpectNotWrittenThrough(trial.name, label);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "KORVANT.INT"))) << label;
    if (trial.name.ends_with(".BAK")) {
      EXPECT_TRUE(fs::is_regular_file(folder_ / trial.name)) << label << ": no backup";
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / trial.name))) << label << ": left behind";
    }
  }
  EXPECT_EQ(0, Run(folder_, "check").status);

  // korvant init in a folder without a start-up text: USR.SCR's temporary.
  const fs::path fresh = folder_ / "fresh";
  fs::create_directory(fresh);
  fs::create_symlink(victim_, fresh / "USR.SCR.tmp");
  const Ran init = Run(folder_, "init fresh");
  EXPECT_EQ(0, init.status) << init.err;
  EXPECT_EQ("copied USR.SCR\n", init.out);
  EXPECT_EQ(kUntouched, TempFolder::Read(victim_)) << "USR.SCR.tmp written through";
  EXPECT_EQ(TempFolder::Read(source_ / "data" / "USR.SCR"), TempFolder::Read(fresh / "USR.SCR"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(fresh / "USR.SCR.tmp")));

  // A link under USR.SCR itself is a start-up text the folder has: kept,
  // nothing written.
  const fs::path linked = folder_ / "linked";
  fs::create_directory(linked);
  fs::create_symlink(victim_, linked / "USR.SCR");
  const Ran kept = Run(folder_, "init linked");
  EXPECT_EQ(0, kept.status) << kept.err;
  EXPECT_EQ("kept USR.SCR\n", kept.out);
  EXPECT_EQ(kUntouched, TempFolder::Read(victim_));
  EXPECT_TRUE(fs::is_symlink(linked / "USR.SCR"));
}

// The sort program on its own: the list and its temporary.
TEST_F(PlantedLinksTest, LinksUnderTheSortedListAreReplacedNotWrittenThrough) {
  MakeCatalogue();
  CopySortProgram();
  TempFolder::Write(folder_ / "QUIKSORT.CMD", "KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n");
  for (const std::string name : {"SRTDLIST.QP3", "SRTDLIST.QP3.tmp"}) {
    Plant(name);
    const int status = std::system(("cd " + ShellQuote(folder_.string()) + " && ./QSORT.EXE").c_str());
    EXPECT_EQ(0, status) << name;
    ExpectNotWrittenThrough(name, "QSORT.EXE");
    // Cheap (2), Mid (1), Dear (3): the list of record numbers.
    EXPECT_EQ(std::string("\x02\0\x01\0\x03\0", 6), TempFolder::Read(folder_ / "SRTDLIST.QP3")) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / "SRTDLIST.QP3.tmp"))) << name;
  }
}

// A sorted report with links under the sort exchange's files: the command
// file and the list are replaced; the printer file is followed as a user
// who points LPT1.PRN elsewhere wants.
TEST_F(PlantedLinksTest, TheSortedReportReplacesTheSortFilesAndFollowsThePrinterFile) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  MakeCatalogue();
  CopyStartUpText();
  CopySortProgram();
  for (const char* name : {"QUIKSORT.CMD", "QUIKSORT.CMD.tmp", "SRTDLIST.QP3", "SRTDLIST.QP3.tmp"}) Plant(name);
  const fs::path printed = scratch_->path() / "printed";
  TempFolder::Write(printed, "");
  fs::create_symlink(printed, folder_ / "LPT1.PRN");
  TmuxSession t;
  ASSERT_TRUE(StartProgram(t));
  ToMainMenu(t);
  Answer(t, "p");
  ASSERT_TRUE(t.WaitFor("If printer is on line, adjust paper & press any key to continue")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  Answer(t, "s");
  Answer(t, "r");
  ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
  Answer(t, "y");
  ASSERT_TRUE(t.WaitFor("What Field do you want to Sort on ?")) << t.Capture();
  Answer(t, "6");
  ASSERT_TRUE(t.WaitFor("Print in <F>orward or <R>everse order?")) << t.History();
  Answer(t, "f");
  ASSERT_TRUE(t.WaitFor("Do you want to print another copy (Y/N)?")) << t.Capture();
  Answer(t, "n");
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
  ExpectNotWrittenThrough("QUIKSORT.CMD", "the sorted report");
  EXPECT_EQ("KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n", TempFolder::Read(folder_ / "QUIKSORT.CMD"));
  for (const char* gone : {"QUIKSORT.CMD.tmp", "SRTDLIST.QP3", "SRTDLIST.QP3.tmp"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder_ / gone))) << gone;
  EXPECT_TRUE(fs::is_symlink(folder_ / "LPT1.PRN"));
  const std::string report = TempFolder::Read(printed);
  ASSERT_NE(std::string::npos, report.find("Dear")) << "the report went through the link";
  EXPECT_LT(report.find("Cheap"), report.find("Mid"));
  EXPECT_LT(report.find("Mid"), report.find("Dear"));
}

}  // namespace
}  // namespace korvant::testing
