// A scripted session: the program under test runs on its own thread against
// the scripted platform and is parked whenever it wants a key that the
// script does not hold. The test thread touches the platform only while the
// program is parked or has ended, so no locking is needed beyond the
// hand-over itself.
//
//   Session s;
//   s.Start([](Platform& p) { RunCatalogue(p); });   // runs to the first wait
//   s.Type("A");  s.Key(keys::kEnter);  s.RunUntilWaiting();
//   EXPECT_EQ(kMenuPrompt, s.Row(23).substr(0, 66));
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/keys.h"
#include "tests/support/scripted_platform.h"

namespace korvant::testing {

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ScriptedPlatform p;
  Platform& platform() { return p.platform; }
  ScriptedConsole& console() { return p.console; }
  MemoryFiles& files() { return p.files; }

  // Starts the program and runs it until it waits for a key or ends.
  void Start(std::function<void(Platform&)> program);
  // Queue keys: each byte of `text` one key; Enter is "\r" (keys::kEnter).
  void Type(std::string_view text) { p.console.FeedText(text); }
  void Key(const std::string& key, int after_polls = 0) { p.console.Feed(key, after_polls); }
  // Type(text) then Enter.
  void Line(std::string_view text) {
    Type(text);
    Key(keys::kEnter);
  }
  // Lets the program run on the queued keys until it waits again or ends.
  void RunUntilWaiting();
  bool Ended() const { return ended_; }

  // Screen read-back (rows and columns from 1).
  std::string Row(int row) const { return p.console.Row(row); }
  // `width` characters of a row from column `col`.
  std::string Text(int row, int col, int width) const { return Row(row).substr(col - 1, width); }
  const Cell& At(int row, int col) const { return p.console.At(row, col); }
  int CursorRow() const { return p.console.CursorRow(); }
  int CursorCol() const { return p.console.CursorCol(); }
  std::string FileBytes(const std::string& name) const { return p.files.Bytes(name); }
  // Rows 1..25 joined with newlines, for failure messages.
  std::string Dump() const;

 private:
  struct Stop {};
  void Park();  // program thread: wait until resumed or stopped
  void WaitParkedOrEnded();

  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool running_ = false;  // the program thread has the platform
  bool ended_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
};

}  // namespace korvant::testing
