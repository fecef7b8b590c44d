// A program on a raw pseudo-terminal of its own for end-to-end tests, its
// output followed by a terminal emulator (libvterm). What a test sends
// reaches the program exactly as written, one write each (no terminal
// emulator's key handling between, unlike tmux's send-keys), so a paste or a
// character cut in two can be sent as such.
//
//   PtySession t;
//   ASSERT_TRUE(t.Start(program, folder, {{"LANG", "C.UTF-8"}}));
//   ASSERT_TRUE(t.WaitFor("Press Enter")) << t.Screen();
//   t.Send("\r");
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace korvant::testing {

class PtySession {
 public:
  PtySession();
  ~PtySession();  // ends the program if it still runs, and waits for it
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Runs `program` in `folder` on an 80 x 25 terminal of type
  // xterm-256color, with LC_ALL removed from the environment and `env`
  // added to it.
  bool Start(const std::string& program, const std::string& folder, const std::map<std::string, std::string>& env);
  // One write of `bytes` to the program's terminal.
  void Send(std::string_view bytes);
  // Follows the program's output until the screen shows `text` (rows
  // joined by '\n'); false after the timeout.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Follows the output until the program has sent nothing for `quiet`.
  void Settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
  // The screen as text, rows joined by '\n'; one row (from 1).
  std::string Screen();
  std::string Row(int row);
  // Bells the program has rung so far.
  int Bells() const { return bells_; }
  // Follows the output until the program has ended; its exit status, or -1.
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  int ExitStatus() const { return exit_status_; }
  pid_t Pid() const { return pid_; }

 private:
  // Reads what arrives within `ms` into the emulator; false once the
  // program's side has closed.
  bool Pump(int ms);
  void Reap(bool wait);

  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
  int exit_status_ = -1;
  int bells_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace korvant::testing
