// The printer's target in tests: it captures the bytes it takes, and can be
// told to take nothing for a while or for good, to fail, to be named as a
// file or a command, or to say that each job became a file, as a PDF target
// does. The Printer drives it with its own protocol (the blocks, the waits
// timed on the scripted clock, the watcher, the messages), so a report test
// sees what the real printer would do.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/byte_target.h"
#include "platform/scripted.h"

namespace korvant {

class ScriptedTarget : public ByteTarget {
 public:
  explicit ScriptedTarget(ScriptedClock& clock) : clock_(clock) {}

  // Every byte taken, job after job.
  std::string bytes;
  // Jobs closed or given up.
  int jobs_ended = 0;
  // Offers made to it: each block, flush or rendered job the printer sent.
  long offers = 0;
  // What the printer's messages name, and how it words the faults.
  std::string name = "LPT1.PRN";
  Kind as = Kind::kPrinter;
  // When set, each closed job that took bytes is said to have become the
  // file this names for the job's number (from 1).
  std::function<std::string(int job)> delivers_to;

  // Every offer from now on fails with these words, until StopFailing.
  void FailWith(std::string why) { fail_why_ = std::move(why); }
  void StopFailing() { fail_why_.clear(); }
  // From now on the target takes nothing: `looks` looks for room find none,
  // then it takes bytes again; with -1 not until the job is given up (the
  // printer's stall time runs out or its watcher says so). A test may change
  // the stall while the program is parked inside the wait.
  void Stall(int looks = -1) {
    stalled_ = true;
    stall_looks_ = looks;
  }
  // Takes `count` more bytes (the rest of an offer that holds more is not
  // taken), then nothing until the job is given up, as Stall().
  void StallAfter(size_t count) { stall_after_ = count; }

  Kind kind() const override { return as; }
  const std::string& Name() const override { return name; }
  Result Open() override;
  Result Offer(std::string_view out) override;
  bool AwaitRoom(int milliseconds) override;
  Closed Close(int milliseconds) override;
  void Abandon() override;

 private:
  ScriptedClock& clock_;
  std::string fail_why_;
  bool stalled_ = false;
  int stall_looks_ = -1;
  std::optional<size_t> stall_after_;
  bool job_took_bytes_ = false;
  double last_look_ = -1;
};

}  // namespace korvant
