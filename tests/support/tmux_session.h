// A program running in a terminal for end-to-end tests: a detached tmux
// server of its own (own socket, removed with it; no config, no Esc delay)
// holding one pane. The server, and with its terminal the program, ends
// with the session, or with the test process however that ends.
// Tests type into it and read the pane back as text or with colours.
//
//   TmuxSession t;
//   if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
//   ASSERT_TRUE(t.Start(program + " USR.SCR", folder));
//   t.Keys({"Enter"});
//   ASSERT_TRUE(t.WaitFor("KORVANT")) << t.Capture();
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace korvant::testing {

// One character cell of a captured pane with its SGR colours: ANSI colour
// numbers 0-255, -1 for the terminal's default.
// (Cells are counted by characters, so a row's index is its column - 1.)
struct StyledCell {
  std::string text;  // the character, UTF-8
  int fg = -1;
  int bg = -1;
  bool bold = false;
};

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // kills the server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool Available();

  // Runs `shell_command` (through sh, as tmux does) in a 100 x 30 pane, in
  // `folder`, with `env` added to the environment. The pane stays when the
  // program ends, so its last screen can still be read.
  bool Start(const std::string& shell_command, const std::string& folder,
             const std::map<std::string, std::string>& env = {}, int cols = 100, int rows = 30);

  // Literal text, typed character by character.
  void Type(const std::string& text);
  // tmux key names: "Enter", "BSpace", "Escape", "C-t", "Up", "F1", ...
  void Keys(const std::vector<std::string>& names);
  void Resize(int cols, int rows);

  // Polls the pane until it shows `text` (wrapped lines joined, the lines
  // scrolled off the top included); false after the timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until the pane's program has ended.
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Polls until process `pid` waits for a key with no time limit (blocked
  // in ppoll() without a time-out): every byte sent so far has been taken
  // and decoded, a lone Esc included (its Esc delay is over).
  static bool WaitForKeyWait(int pid, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The pane as text, rows joined by '\n' (wrapped lines joined with `join`).
  std::string Capture(bool join = false);
  std::vector<std::string> Rows();
  // Everything the pane showed, the lines scrolled off the top first,
  // wrapped lines joined.
  std::string History();
  // The pane with colours, cell by cell, row by row.
  std::vector<std::vector<StyledCell>> StyledRows();
  bool Exited();
  // The exit status of the pane's program once it has ended.
  int ExitStatus();

  // Runs a tmux command on this server; its standard output.
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr);

 private:
  TempFolder socket_folder_{TempFolder::Enter::kNo};
  std::string socket_;
  bool started_ = false;
  int guard_ = -1;  // the write end of the server guard's pipe
};

// Parses the output of capture-pane -e into cells, the VT100 line-drawing
// set shown as Unicode (exposed for its tests).
std::vector<std::vector<StyledCell>> ParseStyled(const std::string& captured);

// Quotes a word for sh.
std::string ShellQuote(const std::string& word);

}  // namespace korvant::testing
