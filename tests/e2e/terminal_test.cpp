// The terminal console end to end: console_demo (platform/real/demo) in a real
// terminal emulator (tmux), read back as text and colours.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

class TerminalTest : public EndToEnd {
 protected:
  TerminalTest() : EndToEnd(Tmux::kNeeded, "console_demo") {}

  // Starts the demo (then `after` in the same shell) and waits for its screen.
  void StartDemo(const std::string& args = "", const std::string& after = "", int cols = 100, int rows = 30) {
    std::string command = ShellQuote(program_.string()) + (args.empty() ? "" : " " + args);
    if (!after.empty()) command += "; " + after;
    ASSERT_TRUE(t_.Start(command, folder_.string(), {{"LANG", "C.UTF-8"}}, cols, rows));
  }

  // The demo shows every key as "KEY#n=codes".
  void ExpectKey(int n, const std::vector<std::string>& tmux_keys, const std::string& codes) {
    t_.Keys(tmux_keys);
    std::string shown = "KEY#" + std::to_string(n) + "=" + codes + " ";
    EXPECT_TRUE(t_.WaitFor(shown)) << "expected " << shown << " after " << tmux_keys[0] << "\n" << t_.Capture();
  }

  TmuxSession t_;
};

std::string RowText(const std::vector<StyledCell>& row) {
  std::string text;
  for (const auto& cell : row) text += cell.text;
  return text;
}

TEST_F(TerminalTest, DrawsCodePageGlyphsInDosColours) {
  // With 256 colours bright colours are shown as such; with 8 (TERM=screen)
  // a bright foreground is bold and the bright background's dark twin.
  struct Case {
    std::string env;
    int white, yellow;  // DOS 15 and 14 as ANSI
    bool bold;
  } cases[] = {{"", 15, 11, false}, {"TERM=screen", 7, 3, true}};
  for (const auto& c : cases) {
    TmuxSession t;
    ASSERT_TRUE(t.Start("env " + c.env + " " + ShellQuote(program_.string()), folder_.string(), {{"LANG", "C.UTF-8"}}));
    ASSERT_TRUE(t.WaitFor("demo")) << t.Capture();
    auto rows = t.StyledRows();
    ASSERT_GT(rows.size(), 27u) << c.env;
    ASSERT_GT(rows[1].size(), 90u) << c.env;
    EXPECT_TRUE(RowText(rows[1]).starts_with("  \u2554\u2550\u2557 \u2666 \u25A0 demo"))
        << c.env << ": " << RowText(rows[1]);

    const StyledCell& diamond = rows[1][6];
    EXPECT_EQ(4, diamond.bg) << c.env << ": DOS blue background is ANSI blue (SGR 44)";
    EXPECT_EQ(c.white, diamond.fg) << c.env;
    EXPECT_EQ(c.bold, diamond.bold) << c.env;

    const StyledCell& yellow = rows[3][2];
    EXPECT_EQ("y", yellow.text);
    EXPECT_EQ(1, yellow.bg) << c.env << ": DOS red background is ANSI red";
    EXPECT_EQ(c.yellow, yellow.fg) << c.env;

    EXPECT_EQ(4, rows[1][90].bg) << c.env << ": the border colour paints beyond column 80";
    EXPECT_EQ(4, rows[27][10].bg) << c.env << ": and below row 25";
  }
}

TEST_F(TerminalTest, WithoutUnicodeLinesComeFromTheTerminalsLineSet) {
  TmuxSession t;
  ASSERT_TRUE(t.Start("env LC_ALL=C " + ShellQuote(program_.string()), folder_.string()));
  ASSERT_TRUE(t.WaitFor("demo")) << t.Capture();
  auto rows = t.StyledRows();
  ASSERT_GT(rows.size(), 1u);
  EXPECT_TRUE(RowText(rows[1]).starts_with("  \u250C\u2500\u2510 \u25C6 # demo")) << RowText(rows[1]);
}

TEST_F(TerminalTest, KeysArriveInTheProgramsCodes) {
  StartDemo();
  ASSERT_TRUE(t_.WaitFor("demo")) << t_.Capture();
  ExpectKey(1, {"Escape"}, "27");
  ExpectKey(2, {"BSpace"}, "8");
  ExpectKey(3, {"F1"}, "0;59");
  ExpectKey(4, {"Up"}, "0;72");
  ExpectKey(5, {"C-t"}, "20");
  ExpectKey(6, {"Enter"}, "13");
  ExpectKey(7, {"DC"}, "0;83");
  ExpectKey(8, {"PPage"}, "0;73");
  t_.Type("\u00e9");  // é is code 130
  EXPECT_TRUE(t_.WaitFor("KEY#9=130 ")) << t_.Capture();
  // The euro sign (no code page 437 character) and the note (whose code
  // is 13, Enter) are each the refused-character key.
  t_.Type("\u20ac");
  EXPECT_TRUE(t_.WaitFor("KEY#10=0;254 ")) << t_.Capture();
  t_.Type("\u266a");
  EXPECT_TRUE(t_.WaitFor("KEY#11=0;254 ")) << t_.Capture();
  t_.Type("q");
  EXPECT_TRUE(t_.WaitForExit()) << t_.Capture();
  EXPECT_EQ(0, t_.ExitStatus());
}

// Under every terminal of the project's tests the keypad gives its Enter and
// its characters, an unknown sequence is one key that types nothing, and
// Alt with a letter is the old keyboard's two-character key.
TEST_F(TerminalTest, KeypadUnknownSequencesAndAltChordsUnderEveryTerminal) {
  for (const char* term : {"tmux-256color", "screen", "xterm-256color", "linux", "vt100"}) {
    TmuxSession t;
    ASSERT_TRUE(t.Start("env TERM=" + std::string(term) + " " + ShellQuote(program_.string()), folder_.string(),
                        {{"LANG", "C.UTF-8"}}));
    ASSERT_TRUE(t.WaitFor("demo")) << term << "\n" << t.Capture();
    struct Step {
      std::vector<std::string> keys;  // tmux key names; "-H" sends the bytes that follow
      std::string codes;
    } steps[] = {
        {{"KPEnter"}, "13"},
        {{"KP1"}, "49"},
        {{"KP2"}, "50"},
        {{"KP0"}, "48"},
        {{"KP."}, "46"},
        {{"KP-"}, "45"},
        {{"-H", "1b", "5b", "39", "39", "7e"}, "0;255"},
        {{"z"}, "122"},
        {{"M-x"}, "0;45"},
        {{"Up"}, "0;72"},
        {{"F1"}, "0;59"},
        // The Linux console's F1 is its F1 there and one key with no
        // meaning elsewhere: its letter is never typed (the next key shown
        // would be numbered one more).
        {{"-H", "1b", "5b", "5b", "41"}, std::string(term) == "linux" ? "0;59" : "0;255"},
        {{"z"}, "122"},
    };
    int n = 0;
    for (const auto& step : steps) {
      t.Keys(step.keys);
      std::string shown = "KEY#" + std::to_string(++n) + "=" + step.codes + " ";
      ASSERT_TRUE(t.WaitFor(shown)) << term << ": expected " << shown << " after " << step.keys.back() << "\n"
                                    << t.Capture();
    }
  }
}

TEST_F(TerminalTest, TheTerminalIsGivenBackSaneHoweverTheProgramEnds) {
  struct Case {
    std::string how;
    int signal;       // sent to the program, or 0
    std::string key;  // typed, or ""
    bool crash;       // a crash ends the program with a failure status
  } cases[] = {
      {"SIGTERM", SIGTERM, "", false}, {"SIGHUP", SIGHUP, "", false},        {"Ctrl-C", 0, "C-c", false},
      {"abort", 0, "!", true},         {"uncaught exception", 0, "x", true}, {"SIGSEGV", SIGSEGV, "", true},
  };
  for (const auto& c : cases) {
    TmuxSession t;
    // The mark at the end: tmux may show the pane as dead before it has
    // read all that the pane wrote.
    std::string command =
        "ulimit -c 0; " + ShellQuote(program_.string()) + "; echo demo ended $?; stty -a; echo settings shown";
    ASSERT_TRUE(t.Start(command, folder_.string(), {{"LANG", "C.UTF-8"}}));
    ASSERT_TRUE(t.WaitFor("PID ")) << t.Capture();
    if (c.signal != 0) {
      std::string screen = t.Capture();
      int pid = std::atoi(screen.c_str() + screen.find("PID ") + 4);
      ASSERT_GT(pid, 0);
      ::kill(pid, c.signal);
    } else {
      t.Keys({c.key});
    }
    ASSERT_TRUE(t.WaitForExit()) << c.how << "\n" << t.History();
    ASSERT_TRUE(t.WaitFor("settings shown")) << c.how << "\n" << t.History();
    std::string history = t.History();
    size_t at = history.find("demo ended ");
    ASSERT_NE(std::string::npos, at) << c.how << "\n" << history;
    int status = std::atoi(history.c_str() + at + 11);
    if (c.crash) {
      EXPECT_NE(0, status) << c.how;
    } else {
      EXPECT_EQ(0, status) << c.how;
    }
    std::istringstream words(t.History());
    std::set<std::string> modes;
    for (std::string w; words >> w;) modes.insert(w);
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"}) {
      EXPECT_TRUE(modes.count(mode)) << c.how << ": " << mode << " is off\n" << t.History();
    }
    EXPECT_FALSE(modes.count("-icanon") || modes.count("-echo")) << c.how;
  }
}

TEST_F(TerminalTest, StartUpTextIsTypedOnThePlainTerminalUntilEnter) {
  std::ofstream(folder_ / "USR.SCR", std::ios::binary) << "Hello \x04 world\r\n\xC9\xCD\xBB\r\nlast line\x1ahidden\r\n";
  StartDemo("USR.SCR");
  ASSERT_TRUE(t_.WaitFor("last line")) << t_.Capture();
  std::string shown = t_.Capture();
  EXPECT_NE(shown.find("Hello \u2666 world\n\u2554\u2550\u2557\nlast line"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("hidden"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("demo"), std::string::npos) << "the full screen came before Enter";
  t_.Type("ignored");
  t_.Keys({"Enter"});
  ASSERT_TRUE(t_.WaitFor("\u25A0 demo")) << t_.Capture();
  ExpectKey(1, {"Escape"}, "27");  // the typed line was consumed, not left as keys
}

TEST_F(TerminalTest, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
  StartDemo("", "", 60, 20);
  ASSERT_TRUE(t_.WaitFor("at least 80 x 25")) << t_.Capture();
  // Keys typed while the screen cannot be seen are dropped: "x" would end
  // the demo at once if it were taken blind, or once the screen fits.
  t_.Type("x");
  EXPECT_FALSE(t_.WaitForExit(std::chrono::milliseconds(500))) << "a key was acted on unseen";
  t_.Resize(100, 30);
  ASSERT_TRUE(t_.WaitFor("demo")) << t_.Capture();
  EXPECT_FALSE(t_.WaitForExit(std::chrono::milliseconds(500))) << "the dropped key came back\n" << t_.Capture();
  ExpectKey(1, {"y"}, "121");  // the first key typed with the screen shown
}

TEST(TmuxCapture, StylesFollowSgrAcrossLines) {
  auto rows = ParseStyled("\x1b[97m\x1b[44ma\u2666\n\x1b[1;31;100mb\x1b[0mc\x1b[38;5;200md\x0eqx\x0fq\n");
  ASSERT_EQ(2u, rows.size());
  ASSERT_EQ(2u, rows[0].size());
  EXPECT_EQ("\u2666", rows[0][1].text);
  EXPECT_EQ(15, rows[0][1].fg);
  EXPECT_EQ(4, rows[0][1].bg);
  ASSERT_EQ(6u, rows[1].size());
  EXPECT_EQ("\u2500\u2502q", rows[1][3].text + rows[1][4].text + rows[1][5].text);
  EXPECT_TRUE(rows[1][0].bold);
  EXPECT_EQ(1, rows[1][0].fg);
  EXPECT_EQ(8, rows[1][0].bg);
  EXPECT_EQ(-1, rows[1][1].fg);
  EXPECT_EQ(-1, rows[1][1].bg);
  EXPECT_EQ(200, rows[1][2].fg);
}

}  // namespace
}  // namespace korvant::testing
