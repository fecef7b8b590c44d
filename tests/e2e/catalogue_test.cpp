// The catalogue end to end: build/korvant in a real terminal emulator (tmux)
// in a fresh data folder, driven by keys as a user types them and read back
// from the pane and from the files it leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

const auto ReadFile = TempFolder::Read;

class CatalogueTest : public EndToEnd {
 protected:
  CatalogueTest() : EndToEnd(Tmux::kNeeded) {}
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CopyStartUpText();
    CopySortProgram();
  }
  // Starts the catalogue; after it ends the pane's shell reports its status
  // and the terminal settings, then a mark that they are all there: tmux
  // may show the pane as dead before it has read all that the pane wrote.
  void Launch(TmuxSession& t, std::map<std::string, std::string> env = {}) {
    ASSERT_TRUE(Start(t, std::string("; echo korvant ended $?; stty -a; echo ") + kSettingsShown, env));
  }

  // From a fresh start through the start-up text and the notice box.
  void StartAtMainMenu(TmuxSession& t, std::map<std::string, std::string> env = {}) {
    Launch(t, env);
    ToMainMenu(t);
  }

  void EndProgram(TmuxSession& t) {
    Answer(t, "e");
    ASSERT_TRUE(t.WaitForExit()) << t.Capture();
    ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
    ExpectSaneTerminal(t);
    // The program ends on a cleared screen, not on the start-up text.
    EXPECT_EQ(std::string::npos, t.Capture().find("Press Enter to begin")) << t.Capture();
  }
};

TEST_F(CatalogueTest, StartUpShowsTextFormNoticeBoxAndMenuThenEnds) {
  TmuxSession t;
  Launch(t);
  ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
  // The start-up text is shown on the plain terminal first, glyphs converted.
  EXPECT_NE(std::string::npos, t.Capture().find("╔═══")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Strike any key to continue")) << t.Capture();
  std::vector<std::string> rows = t.Rows();
  ASSERT_GE(rows.size(), 23u);
  EXPECT_EQ(0u, rows[0].find(" Date: ")) << rows[0];
  EXPECT_NE(std::string::npos, rows[0].find("KORVANT"));
  EXPECT_EQ(0u, rows[1].find("╔═════")) << rows[1];
  EXPECT_EQ(0u, rows[2].find("║ Program:")) << rows[2];
  EXPECT_EQ(0u, rows[3].find("╟─────")) << rows[3];
  EXPECT_EQ(0u, rows[13].find("╚═════")) << rows[13];
  // Colours as a user sees them: the title row yellow on blue, the box grey
  // on black, the notice box yellow on light red.
  auto styled = t.StyledRows();
  EXPECT_EQ(4, styled[0][1].bg);
  EXPECT_EQ(11, styled[0][1].fg);
  EXPECT_EQ(0, styled[2][2].bg == -1 ? 0 : styled[2][2].bg);
  EXPECT_EQ(9, styled[15][20].bg);
  // The border colour fills the terminal beyond the 80 x 25 screen.
  EXPECT_EQ(4, styled[27][90].bg);
  t.Type("q");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record, <S>earch, <P>rint or <E>nd Program:")) << t.Capture();
  rows = t.Rows();
  EXPECT_EQ(std::string::npos, rows[15].find("Strike")) << "notice box area cleared";
  EXPECT_EQ(60u, rows[0].find("     0 Records")) << rows[0];
  // A refused answer asks again; e ends at once.
  Answer(t, "x");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  EXPECT_FALSE(t.Exited());
  EndProgram(t);
}

// `korvant --folder DIR`, started elsewhere, is the catalogue in DIR.
TEST_F(CatalogueTest, TheFolderOptionAloneRunsTheCatalogueInThatFolder) {
  TmuxSession t;
  const fs::path elsewhere = scratch_->path();
  ASSERT_TRUE(
      t.Start(ShellQuote(program_.string()) + " --folder " + ShellQuote(folder_.string()) + "; echo korvant ended $?",
              elsewhere.string(), {{"LANG", "C.UTF-8"}}));
  ASSERT_NO_FATAL_FAILURE(ToMainMenu(t));
  ASSERT_NO_FATAL_FAILURE(AddRecord(t, "Elsewhere", "Game", "", 1));
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
  EXPECT_EQ(206u, ReadFile(folder_ / "KORVANT.DAT").size());
  EXPECT_FALSE(fs::exists(elsewhere / "KORVANT.DAT"));
}

// A terminal that cannot put the cursor at a place is refused as an unknown
// one is, after the start-up text and before the form.
TEST_F(CatalogueTest, ATerminalThatCannotMoveTheCursorIsRefused) {
  for (const char* term : {"dumb", "no-such-terminal"}) {
    TmuxSession t;
    // tmux sets TERM itself: the program's own environment names the entry.
    ASSERT_TRUE(
        t.Start("env TERM=" + std::string(term) + " " + ShellQuote(program_.string()) + "; echo korvant ended $?",
                folder_.string(), {{"LANG", "C.UTF-8"}}));
    ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << term << "\n" << t.Capture();
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor("korvant ended ")) << term << "\n" << t.History();
    const std::string history = t.History();
    EXPECT_NE(std::string::npos, history.find("korvant: cannot use the terminal (TERM=" + std::string(term) + ")"))
        << history;
    EXPECT_NE(std::string::npos, history.find("korvant ended 1")) << history;
    EXPECT_EQ(std::string::npos, history.find("Strike any key")) << history;
  }
}

// The renderer sends only what changed: what the terminal shows after typing
// must be what a whole redraw shows, text and colours, under each terminal.
TEST_F(CatalogueTest, TypedKeysShowAsAWholeRedrawShowsThem) {
  for (const char* term : {"tmux-256color", "screen", "xterm-256color"}) {
    TmuxSession t;
    ASSERT_TRUE(t.Start("env TERM=" + std::string(term) + " " + ShellQuote(program_.string()), folder_.string(),
                        {{"LANG", "C.UTF-8"}}, 100, 30));
    ToMainMenu(t);
    Answer(t, "a");
    ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Capture();
    t.Type("Hello Wxy");
    t.Keys({"BSpace", "BSpace"});
    t.Type("orld");
    ASSERT_TRUE(t.WaitFor("Program:Hello World■")) << term << "\n" << t.Capture();
    const int pid = CataloguePid();
    ASSERT_TRUE(TmuxSession::WaitForKeyWait(pid)) << term;
    auto typed = t.StyledRows();
    ASSERT_GE(typed.size(), 25u) << term;
    typed.resize(25);
    // Too small a terminal shows a notice instead; back at its size the
    // whole screen is drawn again. It must come back as it was.
    t.Resize(60, 20);
    ASSERT_TRUE(t.WaitFor("Please make the terminal at least 80 x 25")) << term << "\n" << t.Capture();
    t.Resize(100, 30);
    auto same = [](const std::vector<StyledCell>& a, const std::vector<StyledCell>& b) {
      if (a.size() != b.size()) return false;
      for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].text != b[c].text || a[c].fg != b[c].fg || a[c].bg != b[c].bg || a[c].bold != b[c].bold) return false;
      }
      return true;
    };
    // The redraw reaches the pane piece by piece: wait until it is all there
    // (or, when it never matches, compare what there is).
    std::vector<std::vector<StyledCell>> redrawn;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(30))) {
      redrawn = t.StyledRows();
      if (redrawn.size() < 25) continue;
      redrawn.resize(25);
      if (std::equal(typed.begin(), typed.end(), redrawn.begin(), same)) break;
    }
    ASSERT_GE(redrawn.size(), 25u) << term;
    for (size_t r = 0; r < 25; ++r) {
      ASSERT_EQ(typed[r].size(), redrawn[r].size()) << term << " row " << r + 1;
      for (size_t c = 0; c < typed[r].size(); ++c) {
        const StyledCell &a = typed[r][c], &b = redrawn[r][c];
        EXPECT_TRUE(a.text == b.text && a.fg == b.fg && a.bg == b.bg && a.bold == b.bold)
            << term << " row " << r + 1 << " column " << c + 1 << ": typed '" << a.text << "' " << a.fg << "/" << a.bg
            << (a.bold ? " bold" : "") << ", redrawn '" << b.text << "' " << b.fg << "/" << b.bg
            << (b.bold ? " bold" : "");
      }
    }
    EXPECT_EQ(0u, t.Rows()[2].find("║ Program:Hello World■■■■■")) << t.Rows()[2];
  }
}

// One column short, only the request to enlarge the terminal shows: keys
// typed then are dropped, not kept for later, so "d" Enter "y" Enter at a
// match deletes nothing and "e" Enter at the menu does not end the program
// once the screen is back. Ctrl-C still ends it.
TEST_F(CatalogueTest, KeysTypedWhileTheTerminalIsTooSmallAreDropped) {
  TmuxSession t;
  StartAtMainMenu(t);
  AddRecord(t, "Alpha Writer", "", "", 1);
  const int pid = CataloguePid();
  ASSERT_GT(pid, 0);
  // Typed unseen, then the screen back as the program's state then is.
  const auto typed_unseen = [&](const std::vector<std::string>& answers, const std::string& shown_again) {
    t.Resize(79, 25);
    ASSERT_TRUE(t.WaitFor("Please make the terminal at least 80 x 25")) << t.Capture();
    for (const std::string& answer : answers) Answer(t, answer);
    ASSERT_TRUE(TmuxSession::WaitForKeyWait(pid)) << t.Capture();
    t.Resize(100, 30);
    ASSERT_TRUE(t.WaitFor(shown_again)) << t.Capture();
    ASSERT_TRUE(TmuxSession::WaitForKeyWait(pid)) << t.Capture();
  };
  Answer(t, "g");
  Answer(t, "Alpha Writer");
  ASSERT_TRUE(t.WaitFor("<C>hange, <D>elete, <S>top or Enter to continue:")) << t.Capture();
  ASSERT_NO_FATAL_FAILURE(typed_unseen({"d", "y"}, "<C>hange, <D>elete, <S>top or Enter to continue:"));
  EXPECT_EQ(std::string::npos, t.Capture().find("Are You Sure")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  ASSERT_TRUE(t.WaitFor(Count(1))) << "the record is kept\n" << t.Capture();
  ASSERT_NO_FATAL_FAILURE(typed_unseen({"e"}, "<A>dd Record, <G>et Record"));
  EXPECT_FALSE(t.Exited()) << "a key typed unseen was acted on\n" << t.History();
  const std::vector<std::string> rows = t.Rows();
  ASSERT_GE(rows.size(), 23u);
  EXPECT_EQ(std::string::npos, rows[22].find("e", rows[22].find("<E>nd Program: ") + 15)) << t.Capture();
  t.Resize(79, 25);
  ASSERT_TRUE(t.WaitFor("Please make the terminal at least 80 x 25")) << t.Capture();
  t.Keys({"C-c"});
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
}

TEST_F(CatalogueTest, MissingStartUpTextSaysSoAndEnds) {
  fs::remove(folder_ / "USR.SCR");
  TmuxSession t;
  Launch(t);
  ASSERT_TRUE(t.WaitFor("THE FILE USR.SCR IS MISSING, PRESS ENTER")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  ExpectSaneTerminal(t);
  // On the restored terminal, how to set the folder up.
  ASSERT_TRUE(
      t.WaitFor("korvant: this folder has no USR.SCR; korvant init sets it up for a catalogue\n"
                "korvant ended 1"))
      << t.History();
  EXPECT_FALSE(fs::exists(folder_ / "KORVANT.DAT")) << "nothing is opened";
}

TEST_F(CatalogueTest, BackspaceAndEscAsTheTerminalSendsThem) {
  TmuxSession t;
  StartAtMainMenu(t);
  Answer(t, "a");
  ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Capture();
  t.Type("Abc");
  t.Keys({"BSpace", "BSpace", "Escape"});
  // A lone Esc is one only once nothing follows it within the Esc delay.
  ASSERT_TRUE(TmuxSession::WaitForKeyWait(CataloguePid()));
  t.Type("x");
  // Alt with a letter (Esc and the letter at once) is a two-character key:
  // a field ignores it, as it does a keypad sequence it has no use for.
  t.Keys({"M-y", "Home"});
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Program:Ax")) << t.Capture();
  // Backspace on the empty Type field backs up to Program, which an Add
  // offers empty again (fill marks).
  t.Keys({"BSpace"});
  ASSERT_TRUE(t.WaitFor("Program:■■■■■■■■■■■■■■■■■■■■■■■■■")) << t.Capture();
  t.Type("Zed");
  t.Keys({"Enter"});
  for (int field = 2; field <= 17; ++field) Answer(t, "");
  ASSERT_TRUE(t.WaitFor(Count(1))) << t.Capture();
  EndProgram(t);
  std::string data = ReadFile(folder_ / "KORVANT.DAT");
  ASSERT_EQ(206u, data.size());
  EXPECT_EQ("Zed" + std::string(22, ' '), data.substr(0, 25));
}

TEST_F(CatalogueTest, AWholeSessionSurvivesARestart) {
  {
    TmuxSession t;
    StartAtMainMenu(t);
    AddRecord(t, "Alpha Writer", "Word Processor", "49.95", 1);
    AddRecord(t, "Beta Calc", "Spreadsheet", "12.5", 2);
    AddRecord(t, "Gamma Draw", "Graphics", "1234", 3);
    // Get one and change its key: it moves to record 4, the count stays.
    Answer(t, "g");
    Answer(t, "Beta Calc");
    ASSERT_TRUE(t.WaitFor("This record is match number 1 ...")) << t.Capture();
    EXPECT_NE(std::string::npos, t.Capture().find("Spreadsheet"));
    EXPECT_NE(std::string::npos, t.Capture().find(" 12.50"));
    Answer(t, "c");
    ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Capture();
    Answer(t, "Beta Sheet");
    for (int field = 2; field <= 17; ++field) Answer(t, "");
    ASSERT_TRUE(t.WaitFor(Count(3))) << t.Capture();
    // Delete another. The main screen keeps row 24 as the last match left
    // it: the prompt of row 23 is what says this match is shown.
    Answer(t, "g");
    Answer(t, "Gamma Draw");
    ASSERT_TRUE(t.WaitFor("<C>hange, <D>elete, <S>top or Enter to continue:")) << t.Capture();
    EXPECT_NE(std::string::npos, t.Capture().find("♦♦♦♦♦♦")) << "overflowing Amount\n" << t.Capture();
    Answer(t, "d");
    ASSERT_TRUE(t.WaitFor("Are You Sure you want to DELETE (Y/N)?")) << t.Capture();
    Answer(t, "y");
    ASSERT_TRUE(t.WaitFor(Count(2))) << t.Capture();
    // Search the Type field for "Sheet": finds the changed record.
    Answer(t, "s");
    ASSERT_TRUE(t.WaitFor("Search for data in a <F>ield")) << t.Capture();
    Answer(t, "a");
    ASSERT_TRUE(t.WaitFor("Search for what ?")) << t.Capture();
    Answer(t, "Sheet");
    ASSERT_TRUE(t.WaitFor("<S> to stop search or any other key for more...")) << t.Capture();
    EXPECT_NE(std::string::npos, t.Capture().find("Beta Sheet"));
    t.Type("x");
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
    EndProgram(t);
  }
  std::string data = ReadFile(folder_ / "KORVANT.DAT");
  ASSERT_EQ(4u * 206, data.size());
  EXPECT_EQ(std::string(206, '\0'), data.substr(206, 206)) << "old number of the changed record";
  EXPECT_EQ(std::string(206, '\0'), data.substr(2 * 206, 206)) << "the deleted record";
  EXPECT_EQ(30u * 4, ReadFile(folder_ / "KORVANT.ISI").size());
  {
    TmuxSession t;
    StartAtMainMenu(t);
    EXPECT_NE(std::string::npos, t.Capture().find(Count(2))) << t.Capture();
    Answer(t, "g");
    Answer(t, "Beta Sheet");
    ASSERT_TRUE(t.WaitFor("This record is match number 1 ...")) << t.Capture();
    t.Keys({"Enter"});
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
    Answer(t, "g");
    Answer(t, "Beta Calc");
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
    EndProgram(t);
  }
}

// A pipe in place of the start-up text or of a catalogue file is refused at
// once with the reason (it used to hang, or open as an empty catalogue).
TEST_F(CatalogueTest, APipeInPlaceOfAFileEndsWithTheReason) {
  for (const char* name : {"USR.SCR", "KORVANT.DAT", "KORVANT.ISI"}) {
    SCOPED_TRACE(name);
    for (const char* old : {"USR.SCR", "KORVANT.DAT", "KORVANT.ISI"}) fs::remove(folder_ / old);
    CopyStartUpText();
    fs::remove(folder_ / name);
    ASSERT_EQ(0, ::mkfifo((folder_ / name).c_str(), 0600));
    TmuxSession t;
    Launch(t);
    if (std::string(name) != "USR.SCR") {
      ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
      t.Keys({"Enter"});
    }
    ASSERT_TRUE(t.WaitFor(std::string(name) + ": not a regular file (a pipe, a device or a folder)")) << t.History();
    ASSERT_TRUE(t.WaitFor("korvant ended 1")) << t.History();
    ExpectSaneTerminal(t);
  }
}

TEST_F(CatalogueTest, SigtermAtTheMainMenuEndsCleanly) {
  TmuxSession t;
  StartAtMainMenu(t);
  AddRecord(t, "Alpha Writer", "Word Processor", "1", 1);
  int pid = CataloguePid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
  ExpectSaneTerminal(t);
  EXPECT_EQ(206u, ReadFile(folder_ / "KORVANT.DAT").size());
}

TEST_F(CatalogueTest, ASecondCopyOnTheSameFolderIsTurnedAway) {
  TmuxSession first;
  StartAtMainMenu(first);
  TmuxSession second;
  Launch(second);
  ASSERT_TRUE(second.WaitFor("Press Enter to begin")) << second.Capture();
  second.Keys({"Enter"});
  ASSERT_TRUE(second.WaitFor("in use")) << second.History();
  ASSERT_TRUE(second.WaitForExit()) << second.History();
  ExpectSaneTerminal(second);
  EndProgram(first);
}

// A damaged status byte of a live record's node: the open cannot tell it
// from an interrupted delete, keeps the record and says so on a screen of
// its own before the form.
TEST_F(CatalogueTest, ARepairAtOpenKeepsTheRecordAndShowsItsLineBeforeTheForm) {
  {
    TmuxSession t;
    StartAtMainMenu(t);
    AddRecord(t, "Alpha", "", "", 1);
    AddRecord(t, "Beta", "", "", 2);
    EndProgram(t);
  }
  const std::string data = ReadFile(folder_ / "KORVANT.DAT");
  {
    std::fstream index(folder_ / "KORVANT.ISI", std::ios::in | std::ios::out | std::ios::binary);
    index.seekp(59);  // node 2's status byte
    index.put('D');
  }
  TmuxSession t;
  Launch(t);
  ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Capture();
  t.Keys({"Enter"});
  ASSERT_TRUE(t.WaitFor("Beta is in the catalogue again")) << t.Capture();
  const std::vector<std::string> rows = t.Rows();
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ("Beta was marked deleted but its data was never removed:", rows[0].substr(0, 55)) << t.Capture();
  EXPECT_EQ("Beta is in the catalogue again", rows[1].substr(0, 30)) << t.Capture();
  EXPECT_EQ(std::string::npos, rows[2].find_first_not_of(' ')) << t.Capture();
  EXPECT_EQ("Strike any key to continue....", rows[24].substr(0, 30)) << t.Capture();
  EXPECT_EQ(std::string::npos, t.Capture().find("KORVANT keeps a catalogue")) << "no form yet";
  t.Type("x");
  ASSERT_TRUE(t.WaitFor("KORVANT keeps a catalogue")) << t.Capture();
  t.Type(" ");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  EXPECT_NE(std::string::npos, t.Capture().find(Count(2))) << t.Capture();
  EndProgram(t);
  EXPECT_EQ(data, ReadFile(folder_ / "KORVANT.DAT")) << "no record blanked";
}

// From the main menu to a printed report and back.
class ReportTest : public CatalogueTest {
 protected:
  void ToReportMenu(TmuxSession& t) {
    Answer(t, "p");
    ASSERT_TRUE(t.WaitFor("If printer is on line, adjust paper & press any key to continue")) << t.Capture();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  }
  // Three records and a report sorted on Amount, with no sort program on PATH,
  // then the end; the printed order checked.
  void SortedReportWithoutPath() {
    TmuxSession t;
    StartAtMainMenu(t, {{"PATH", "/usr/bin:/bin"}});
    AddRecord(t, "Mid", "", "50", 1);
    AddRecord(t, "Cheap", "", "5", 2);
    AddRecord(t, "Dear", "", "500", 3);
    ToReportMenu(t);
    ASSERT_NO_FATAL_FAILURE(PrintSorted(t, "6", "f"));
    Answer(t, "e");
    ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
    const std::string printed = ReadFile(folder_ / "LPT1.PRN");
    const size_t cheap = printed.find("Cheap"), mid = printed.find("Mid"), dear = printed.find("Dear");
    ASSERT_NE(std::string::npos, dear) << printed;
    EXPECT_LT(cheap, mid);
    EXPECT_LT(mid, dear);
  }
  // Retrieve all, sorted on `field`, printed in `direction`, one copy; back
  // at the report menu.
  void PrintSorted(TmuxSession& t, const std::string& field, const std::string& direction) {
    Answer(t, "s");
    Answer(t, "r");
    ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
    Answer(t, "y");
    ASSERT_TRUE(t.WaitFor("What Field do you want to Sort on ?")) << t.Capture();
    Answer(t, field);
    ASSERT_TRUE(t.WaitFor("Print in <F>orward or <R>everse order?")) << t.History();
    Answer(t, direction);
    ASSERT_TRUE(t.WaitFor("Do you want to print another copy (Y/N)?")) << t.Capture();
    Answer(t, "n");
    ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  }
  // QSORT.EXE in the folder as a shell script of `body`.
  void PutSortScript(const std::string& body) {
    {
      std::ofstream script(folder_ / "QSORT.EXE");
      script << "#!/bin/sh\n" << body;
    }
    fs::permissions(folder_ / "QSORT.EXE", fs::perms::owner_all);
  }
  // One record, then a report sorted on the Program, up to the sort's run.
  void SortOnProgram(TmuxSession& t) {
    StartAtMainMenu(t);
    AddRecord(t, "Alpha Writer", "", "", 1);
    ToReportMenu(t);
    Answer(t, "s");
    Answer(t, "r");
    ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
    Answer(t, "y");
    ASSERT_TRUE(t.WaitFor("What Field do you want to Sort on ?")) << t.Capture();
    Answer(t, "1");
  }

  // One record, then the retrieve-all report, not sorted, to `printer`.
  void RetrieveAllUnsortedWith(TmuxSession& t, const std::string& printer) {
    StartAtMainMenu(t, {{"KORVANT_PRINTER", printer}});
    AddRecord(t, "Alpha Writer", "", "", 1);
    ToReportMenu(t);
    Answer(t, "s");
    Answer(t, "r");
    ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
    Answer(t, "n");
  }
};

TEST_F(ReportTest, RetrieveAllPrintsToLpt1AndReturnsToDataEntry) {
  TmuxSession t;
  StartAtMainMenu(t);
  AddRecord(t, "Alpha Writer", "Word Processor", "49.95", 1);
  AddRecord(t, "Beta Calc", "Spreadsheet", "12.5", 2);
  ToReportMenu(t);
  Answer(t, "s");
  ASSERT_TRUE(t.WaitFor("Search in a <A>nywhere or <R>etrieve all records?")) << t.Capture();
  Answer(t, "r");
  ASSERT_TRUE(t.WaitFor("Do you want your Report in sorted order (Y/N)?")) << t.Capture();
  Answer(t, "n");
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  // Row 24 names the file the report went to, until the next key.
  ASSERT_TRUE(t.WaitFor("Report written to LPT1.PRN")) << t.Capture();
  EXPECT_EQ(0u, t.Rows()[23].find("Report written to LPT1.PRN")) << t.Capture();
  Answer(t, "d");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Capture();
  EXPECT_EQ(std::string::npos, t.Capture().find("Strike any key")) << "no notice box after a report";
  EXPECT_NE(std::string::npos, t.Capture().find(Count(2)));
  EndProgram(t);
  std::string printed = ReadFile(folder_ / "LPT1.PRN");
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(0u, printed.find("\x0f\x1bl\x09\r\n")) << "printer set-up first";
  EXPECT_NE(std::string::npos, printed.find("KORVANT  Page - 1 \nDate - "));
  size_t alpha = printed.find("Alpha Writer"), beta = printed.find("Beta Calc");
  ASSERT_NE(std::string::npos, alpha);
  ASSERT_NE(std::string::npos, beta);
  EXPECT_LT(alpha, beta);
}

TEST_F(ReportTest, AmountSortedReportPrintsForwardAndReverse) {
  TmuxSession t;
  StartAtMainMenu(t);
  AddRecord(t, "Mid", "", "50", 1);
  AddRecord(t, "Cheap", "", "5", 2);
  AddRecord(t, "Dear", "", "500", 3);
  ToReportMenu(t);
  for (const char* direction : {"f", "r"}) ASSERT_NO_FATAL_FAILURE(PrintSorted(t, "6", direction));
  Answer(t, "e");
  ASSERT_TRUE(t.WaitForExit()) << t.Capture();
  EXPECT_FALSE(fs::exists(folder_ / "SRTDLIST.QP3"));
  EXPECT_EQ("KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n", ReadFile(folder_ / "QUIKSORT.CMD"));
  std::string printed = ReadFile(folder_ / "LPT1.PRN");
  size_t second = printed.find("KORVANT  Page - 1 ", printed.find("KORVANT  Page - 1 ") + 1);
  ASSERT_NE(std::string::npos, second) << printed;
  std::string forward = printed.substr(0, second), reverse = printed.substr(second);
  EXPECT_LT(forward.find("Cheap"), forward.find("Mid"));
  EXPECT_LT(forward.find("Mid"), forward.find("Dear"));
  EXPECT_LT(reverse.find("Dear"), reverse.find("Mid"));
  EXPECT_LT(reverse.find("Mid"), reverse.find("Cheap"));
}

TEST_F(ReportTest, TheSortProgramRunsOnTheScreenTheCatalogueShowed) {
  // A sort program that says something and takes a moment, then sorts.
  fs::rename(folder_ / "QSORT.EXE", folder_ / "REALSORT");
  PutSortScript("echo sorting now\nsleep 1\nexec ./REALSORT\n");
  TmuxSession t;
  SortOnProgram(t);
  // The form stays on the terminal and the program writes below the prompt.
  ASSERT_TRUE(t.WaitFor(" Loading Sort Routine...sorting now")) << t.Capture();
  EXPECT_NE(std::string::npos, t.Capture().find("KORVANT PRINT SCREEN")) << t.Capture();
  ASSERT_TRUE(t.WaitFor("Print in <F>orward or <R>everse order?")) << t.Capture();
  Answer(t, "f");
  ASSERT_TRUE(t.WaitFor("Do you want to print another copy (Y/N)?")) << t.Capture();
  Answer(t, "n");
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
}

TEST_F(ReportTest, AFailingSortProgramSaysWhyOnTheStatusLine) {
  PutSortScript("echo 'QSORT: KORVANT.DAT: not a plain file' >&2\nexit 1\n");
  TmuxSession t;
  SortOnProgram(t);
  ASSERT_TRUE(t.WaitFor("QSORT: KORVANT.DAT: not a plain file")) << t.Capture();
  t.Type(" ");  // a key ends the pause
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
}

// SIGTERM while the sort program runs ends the wait for it at once: the sort
// program is ended and the catalogue ends as at a key wait.
TEST_F(ReportTest, SigtermWhileTheSortProgramRunsEndsBoth) {
  PutSortScript("echo sorting slowly\nexec sleep 60\n");
  TmuxSession t;
  SortOnProgram(t);
  ASSERT_TRUE(t.WaitFor("sorting slowly")) << t.Capture();
  const int pid = CataloguePid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(t.WaitFor("korvant ended 0", std::chrono::seconds(5))) << t.History();
  ExpectSaneTerminal(t);
  EXPECT_EQ(206u, ReadFile(folder_ / "KORVANT.DAT").size());
}

TEST_F(ReportTest, AFailingPrinterCommandIsReportedAndTheProgramGoesOn) {
  TmuxSession t;
  RetrieveAllUnsortedWith(t, "|false");
  ASSERT_TRUE(t.WaitFor("Printer command failed")) << t.Capture();
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
  EXPECT_FALSE(fs::exists(folder_ / "LPT1.PRN"));
}

// A build that is not installed finds the sort program built beside it, so
// scripts/run copies none into the data folder.
TEST_F(ReportTest, TheBuildFindsItsSortProgramBesideIt) {
  fs::remove(folder_ / "QSORT.EXE");
  ASSERT_NO_FATAL_FAILURE(SortedReportWithoutPath());
  EXPECT_FALSE(fs::exists(folder_ / "QSORT.EXE"));
}

// Installed into a prefix that is then moved, korvant sets up a new folder
// of its own and prints a sorted report there with the sort program it
// ships, found from its own path: nothing is copied into the folder.
TEST_F(ReportTest, InstalledKorvantSetsUpAFolderAndSortsWithItsOwnSortProgram) {
  const fs::path root = folder_;
  const std::string install = std::string(KORVANT_CMAKE_COMMAND) + " --install " + ShellQuote(build_.string()) +
                              " --prefix " + ShellQuote((root / "prefix").string()) + " >/dev/null";
  ASSERT_EQ(0, std::system(install.c_str())) << install;
  fs::rename(root / "prefix", root / "moved");
  const fs::path prefix = root / "moved";
  for (const char* file : {"bin/korvant", "libexec/korvant/QSORT.EXE", "share/korvant/USR.SCR"}) {
    ASSERT_TRUE(fs::exists(prefix / file)) << file;
  }
  program_ = prefix / "bin" / "korvant";
  folder_ = root / "home" / "catalogue";
  fs::create_directory(root / "home");
  const std::string init = ShellQuote(program_.string()) + " init " + ShellQuote(folder_.string()) + " >" +
                           ShellQuote((root / "init.txt").string());
  ASSERT_EQ(0, std::system(init.c_str())) << init;
  EXPECT_EQ("created " + folder_.string() + "\ncopied USR.SCR\n", ReadFile(root / "init.txt"));
  EXPECT_EQ(ReadFile(source_ / "data" / "USR.SCR"), ReadFile(folder_ / "USR.SCR"));

  // No sort program on PATH or in the folder: the one found is the one installed.
  ASSERT_NO_FATAL_FAILURE(SortedReportWithoutPath());
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"KORVANT.DAT", "KORVANT.ISI", "KORVANT.LCK", "KORVANT.MAP", "LPT1.PRN",
                                      "QUIKSORT.CMD", "USR.SCR"}),
            names);
  EXPECT_EQ(3u * 206, ReadFile(folder_ / "KORVANT.DAT").size());
  EXPECT_EQ("KORVANT.DAT\r\n 206 \r\nN\r\n 6 \r\n 80 \r\n", ReadFile(folder_ / "QUIKSORT.CMD"));
}

// A command that never ends holds the report at its end: the screen says
// so, and a key gives the job up, its message shown.
TEST_F(ReportTest, APrinterCommandThatDoesNotEndIsWaitedForOnScreenAndAKeyGivesItUp) {
  TmuxSession t;
  RetrieveAllUnsortedWith(t, "|sleep 100");
  ASSERT_TRUE(t.WaitFor("Waiting for the printer - any key gives up this report")) << t.Capture();
  t.Type("x");
  // The user's word, no failure: the command is stopped and the menu asks.
  ASSERT_TRUE(t.WaitFor("<S>earch, Sort, <D>ata Entry Screen or <E>nd:")) << t.Capture();
  EXPECT_EQ(std::string::npos, t.History().find("Printer command failed")) << t.History();
  Answer(t, "e");
  ASSERT_TRUE(t.WaitFor("korvant ended 0")) << t.History();
}

TEST_F(ReportTest, SigtermEndsAWaitForThePrinterAtOnce) {
  TmuxSession t;
  RetrieveAllUnsortedWith(t, "|sleep 100");
  ASSERT_TRUE(t.WaitFor("Waiting for the printer - any key gives up this report")) << t.Capture();
  const int pid = CataloguePid();
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGTERM);
  // Far sooner than the printer's 30 s stall time.
  ASSERT_TRUE(t.WaitFor("korvant ended 0", std::chrono::seconds(5))) << t.History();
  ExpectSaneTerminal(t);
}

}  // namespace
}  // namespace korvant::testing
