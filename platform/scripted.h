// Scripted backends for tests: a console whose keys come from a script and
// whose 80 x 25 cells, cursor, tones and beeps are read back; a clock that
// moves only when the console polls, so timed pauses end at once in real
// time; a shell that records command lines and performs a staged effect
// (the printer's scripted target is in scripted_target.h). Reading past the
// end of the script calls the exhausted hook (the session fixture parks the
// program there), or throws ScriptExhausted when no hook is set, so a test
// can never hang on a key.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace korvant {

class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class ScriptedClock : public Clock {
 public:
  Date Today() override { return today; }
  double SecondsSinceMidnight() override { return time_of_day; }
  double MonotonicSeconds() override { return monotonic; }
  // Moves both clocks; the time of day wraps at midnight like the real one.
  void Advance(double seconds);

  Date today{12, 22, 2026};
  double time_of_day = 12 * 3600.0;
  double monotonic = 1000.0;
};

struct ToneRecord {
  int hz;
  int ticks;
  bool operator==(const ToneRecord&) const = default;
};

class ScriptedConsole : public Console {
 public:
  // Each empty poll moves the clock on by `seconds_per_poll`.
  explicit ScriptedConsole(ScriptedClock& clock, double seconds_per_poll = 0.01)
      : clock_(clock), seconds_per_poll_(seconds_per_poll) {}

  // A key that becomes available after `after_polls` empty polls.
  void Feed(std::string key, int after_polls = 0) { script_.push_back({std::move(key), after_polls}); }
  // Each byte of `text` as one key.
  void FeedText(std::string_view text);
  bool ScriptEmpty() const { return script_.empty(); }
  size_t KeysLeft() const { return script_.size(); }

  std::string ReadKey() override;
  void WaitUntil(std::optional<double> deadline) override {
    ++idle_calls_;
    last_deadline_ = deadline;
  }
  std::string ReadLine(std::string_view prompt) override;
  void Tone(int hz, int ticks) override { tones_.push_back({hz, ticks}); }
  void Beep() override { ++beeps_; }
  void FunctionKeysOff() override { ++function_keys_off_; }

  // Called when a key is wanted and the script has run dry (after the
  // grace polls that let pending pauses finish). Returning means the test
  // has fed more keys.
  std::function<void()> on_exhausted;
  // Empty polls allowed once the script is empty, before the hook runs: 20 s
  // of scripted time, so pauses and timeouts run out by themselves.
  int grace_polls = 2000;

  // Read back.
  std::string Row(int row) const { return screen_.RowText(row); }
  const Cell& At(int row, int col) const { return screen_.At(row, col); }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  int Beeps() const { return beeps_; }
  int FunctionKeysOffCalls() const { return function_keys_off_; }
  long IdleCalls() const { return idle_calls_; }
  long Polls() const { return polls_; }
  // The deadline of the last wait (none for a wait for a key only).
  std::optional<double> LastDeadline() const { return last_deadline_; }
  // What went to the plain terminal (TYPE output, line input echo).
  std::string transcript;
  // Every content the status line (row 23) held, in order: messages that the
  // next screen replaces at once can still be checked.
  std::vector<std::string> status_history;
  void ClearRecords() {
    tones_.clear();
    beeps_ = 0;
    status_history.clear();
  }

 protected:
  void OnOutput() override;

 private:
  struct ScriptKey {
    std::string key;
    int after_polls;
  };
  void EmptyPoll();

  ScriptedClock& clock_;
  double seconds_per_poll_;
  std::deque<ScriptKey> script_;
  std::vector<ToneRecord> tones_;
  int beeps_ = 0;
  int function_keys_off_ = 0;
  long idle_calls_ = 0;
  std::optional<double> last_deadline_;
  long polls_ = 0;
  int dry_polls_ = 0;
};

class ScriptedShell : public Shell {
 public:
  ScriptedShell(ScriptedConsole& console, Files& files) : console_(console), files_(files) {}
  // "TYPE name" shows the file on the console transcript, as the real one
  // does on the terminal. Other lines go to `effect` (default: not found).
  ShellResult Run(std::string_view command_line) override;
  // As the real one looks: NAME, NAME.COM or NAME.EXE (or their lower-case
  // forms) in the data folder, then the programs named in `elsewhere`.
  bool CanRun(std::string_view program) override;
  std::vector<std::string> commands;
  std::function<ShellResult(std::string_view)> effect;
  // Programs on PATH or shipped with korvant, by the word that runs them.
  std::vector<std::string> elsewhere;

 private:
  ScriptedConsole& console_;
  Files& files_;
};

}  // namespace korvant
