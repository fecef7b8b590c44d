// Names as collectors write them, end to end: build/korvant typed into under
// tmux and on a raw pseudo-terminal, in a UTF-8 locale and in the C locale,
// read back from the screen and from the files. The same steps run on both
// terminals; on the raw one a character is also sent cut in two and a whole
// form as one paste.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

// A terminal the program runs on, as the steps below use it.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // UTF-8 text as a user types it; "\r" is Enter.
  virtual void Type(const std::string& text) = 0;
  // The same text with a character's bytes cut between two writes, where
  // the terminal can send them so.
  virtual void TypeCut(const std::string& before, const std::string& after) { Type(before + after); }
  virtual bool WaitFor(const std::string& text) = 0;
  virtual std::string Screen() = 0;
  // Waits until the program has taken every byte sent and waits for a key.
  virtual bool Settled() = 0;
  virtual bool Ended() = 0;
};

class TmuxTerminal : public Terminal {
 public:
  TmuxTerminal(TmuxSession& t, std::function<int()> pid) : t_(t), pid_(std::move(pid)) {}
  void Type(const std::string& text) override {
    size_t start = 0;
    for (size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1) {
      if (cr > start) t_.Type(text.substr(start, cr - start));
      t_.Keys({"Enter"});
    }
    if (start < text.size()) t_.Type(text.substr(start));
  }
  bool WaitFor(const std::string& text) override { return t_.WaitFor(text); }
  std::string Screen() override { return t_.Capture(); }
  bool Settled() override { return TmuxSession::WaitForKeyWait(pid_()); }
  bool Ended() override { return t_.WaitForExit(); }

 private:
  TmuxSession& t_;
  std::function<int()> pid_;
};

class PtyTerminal : public Terminal {
 public:
  explicit PtyTerminal(PtySession& t) : t_(t) {}
  void Type(const std::string& text) override { t_.Send(text); }
  void TypeCut(const std::string& before, const std::string& after) override {
    t_.Send(before);
    t_.Send(after);
  }
  bool WaitFor(const std::string& text) override { return t_.WaitFor(text); }
  std::string Screen() override {
    t_.Settle();
    return t_.Screen();
  }
  bool Settled() override {
    const bool waiting = TmuxSession::WaitForKeyWait(t_.Pid());
    t_.Settle();
    return waiting;
  }
  bool Ended() override { return t_.WaitForExit(); }

 private:
  PtySession& t_;
};

enum class Kind { kTmux, kPty };

class TypedLettersTest : public EndToEnd, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    if (GetParam() == Kind::kTmux && !TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    EndToEnd::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CopyStartUpText();
  }

  // The program on this test's terminal, in `locale`, at its main menu.
  void StartAtMainMenu(const std::string& locale = "C.UTF-8") {
    if (GetParam() == Kind::kTmux) {
      tmux_ = std::make_unique<TmuxSession>();
      ASSERT_TRUE(Start(*tmux_, std::string("; stty -a; echo ") + kSettingsShown, {{"LC_ALL", locale}}));
      terminal_ = std::make_unique<TmuxTerminal>(*tmux_, [this] { return CataloguePid(); });
    } else {
      pty_ = std::make_unique<PtySession>();
      ASSERT_TRUE(pty_->Start(program_.string(), folder_.string(), {{"LC_ALL", locale}}));
      terminal_ = std::make_unique<PtyTerminal>(*pty_);
    }
    Terminal& t = *terminal_;
    ASSERT_TRUE(t.WaitFor("Press Enter to begin")) << t.Screen();
    t.Type("\r");
    ASSERT_TRUE(t.WaitFor("Strike any key to continue")) << t.Screen();
    t.Type(" ");
    ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Screen();
  }

  void EndProgram() {
    Terminal& t = *terminal_;
    t.Type("e\r");
    ASSERT_TRUE(t.Ended()) << t.Screen();
    if (tmux_) ExpectSaneTerminal(*tmux_);
  }

  // Record `n` of the data file, and one field of it by its offset.
  std::string Record(int n) const {
    const std::string data = TempFolder::Read(folder_ / "KORVANT.DAT");
    const size_t at = static_cast<size_t>(n - 1) * 206;
    return at < data.size() ? data.substr(at, 206) : std::string();
  }
  static std::string Pad(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  }

  std::unique_ptr<TmuxSession> tmux_;
  std::unique_ptr<PtySession> pty_;
  std::unique_ptr<Terminal> terminal_;
};

// A record import stored with a letter beyond ASCII is reached by Get typed
// as it is written, changed and deleted.
TEST_P(TypedLettersTest, AnImportedNameIsFoundByGetChangedAndDeleted) {
  std::ofstream(scratch_->path() / "in.csv", std::ios::binary) << "Program,Type\r\nCafé Manager,Utility\r\n";
  ASSERT_EQ(0, Run(folder_, "import " + ShellQuote((scratch_->path() / "in.csv").string())).status);
  ASSERT_EQ(Pad("Caf\x82 Manager", 25) + Pad("Utility", 18), Record(1).substr(0, 43));
  StartAtMainMenu();
  Terminal& t = *terminal_;

  t.Type("g\r");
  ASSERT_TRUE(t.WaitFor("Program:■■■■■")) << t.Screen();
  t.TypeCut("Caf\xC3", "\xA9 Manager\r");
  ASSERT_TRUE(t.WaitFor("<C>hange, <D>elete, <S>top")) << t.Screen();
  EXPECT_NE(std::string::npos, t.Screen().find("Program:Café Manager")) << t.Screen();
  EXPECT_NE(std::string::npos, t.Screen().find("Type:Utility")) << t.Screen();

  // Change its Type: Enter keeps the Program, and every field after.
  t.Type("c\r");
  ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Screen();
  t.Type("\rDatabase\r");
  for (int field = 3; field <= 17; ++field) t.Type("\r");
  ASSERT_TRUE(t.WaitFor("<A>dd Record, <G>et Record")) << t.Screen();
  ASSERT_TRUE(t.Settled());
  EXPECT_EQ(Pad("Caf\x82 Manager", 25) + Pad("Database", 18), Record(1).substr(0, 43));

  t.Type("g\r");
  ASSERT_TRUE(t.WaitFor("Program:■■■■■")) << t.Screen();
  t.Type("Café Manager\r");
  ASSERT_TRUE(t.WaitFor("Type:Database")) << t.Screen();
  t.Type("d\r");
  ASSERT_TRUE(t.WaitFor("(Y/N)")) << t.Screen();
  t.Type("y\r");
  ASSERT_TRUE(t.WaitFor(Count(0))) << t.Screen();
  EndProgram();
  EXPECT_EQ(std::string(206, '\0'), Record(1));
}

// An Add through the form stores each letter and box piece as its code
// page 437 byte. On the raw terminal the whole form is one paste.
TEST_P(TypedLettersTest, AnAddStoresEveryLetterAsItsByte) {
  StartAtMainMenu();
  Terminal& t = *terminal_;
  t.Type("a\r");
  ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Screen();
  std::string form = "Élite Trader\r\r\rShelf ╬ top\r";
  for (int field = 5; field <= 17; ++field) form += "\r";
  t.Type(form);
  ASSERT_TRUE(t.WaitFor(Count(1))) << t.Screen();
  EndProgram();
  const std::string record = Record(1);
  EXPECT_EQ(Pad("\x90lite Trader", 25), record.substr(0, 25));
  EXPECT_EQ(Pad("Shelf \xCE top", 23), record.substr(49, 23));
}

// In the C locale the terminal's character set is unknown: only ASCII is
// taken; a letter beyond it is refused and changes nothing on the screen.
TEST_P(TypedLettersTest, TheCLocaleTakesOnlyAscii) {
  StartAtMainMenu("C");
  Terminal& t = *terminal_;
  t.Type("a\r");
  ASSERT_TRUE(t.WaitFor("Press backspace key to back up")) << t.Screen();
  t.Type("Caf");
  ASSERT_TRUE(t.WaitFor("Program:Caf")) << t.Screen();
  ASSERT_TRUE(t.Settled());
  const std::string before = t.Screen();
  const int bells = pty_ ? pty_->Bells() : 0;
  // Read as Latin-1, "ñ" would have typed the code page's "±".
  t.Type("éñ");
  ASSERT_TRUE(t.Settled());
  EXPECT_EQ(before, t.Screen());
  if (pty_) {
    EXPECT_EQ(bells + 4, pty_->Bells()) << "one error tone for each of their bytes";
  }
  t.Type("e");
  ASSERT_TRUE(t.WaitFor("Program:Cafe")) << t.Screen();
  t.Type("\r");
  for (int field = 2; field <= 17; ++field) t.Type("\r");
  ASSERT_TRUE(t.WaitFor(Count(1))) << t.Screen();
  EndProgram();
  EXPECT_EQ(Pad("Cafe", 25), Record(1).substr(0, 25));
}

std::string TerminalName(const ::testing::TestParamInfo<Kind>& param) {
  return param.param == Kind::kTmux ? "Tmux" : "RawPty";
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedLettersTest, ::testing::Values(Kind::kTmux, Kind::kPty), TerminalName);

}  // namespace
}  // namespace korvant::testing
