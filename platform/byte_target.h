// Where a printer's bytes go, one print job at a time. A target only moves
// bytes and says how it went, in the system's words; the Printer
// (printer.h) gathers the blocks, waits, watches, gives up and words every
// message, the same for every target. The real ones: a file or device and a
// command (platform/real/printer_targets.h), a PDF file of each job
// (pdf/pdf_target.h); the tests' ScriptedTarget (platform/scripted_target.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace korvant {

class ByteTarget {
 public:
  // How a fault of the target is worded.
  enum class Kind {
    kPrinter,  // a file or a device: "Printer not ready"
    kCommand,  // a command's standard input: "Printer command failed"
    kPdf,      // a PDF file of each job: "PDF not written"
  };

  enum class Outcome { kTaken, kWouldBlock, kFailed };
  // What an open or an offer came to.
  struct Result {
    Outcome outcome = Outcome::kTaken;
    size_t taken = 0;  // an offer taken: how many of its bytes, at least one
    std::string why;   // failed: the system's words
    // Failed because a command closed its input: its exit status and its
    // error output, at the close, say why.
    bool stopped_reading = false;
  };
  static Result Taken(size_t bytes) {
    Result taken;
    taken.taken = bytes;
    return taken;
  }
  static Result WouldBlock() {
    Result none;
    none.outcome = Outcome::kWouldBlock;
    return none;
  }
  static Result Failed(std::string why) {
    Result failed;
    failed.outcome = Outcome::kFailed;
    failed.why = std::move(why);
    return failed;
  }

  // What a close came to.
  struct Closed {
    bool running = false;    // a command has not ended yet: close again
    std::string why;         // the job could not be finished: the system's words
    int exit_status = 0;     // a command's: 128 + the signal that ended it
    std::string error_line;  // the first line of a command's error output
    std::string delivered;   // the file the job became, when it makes one
  };

  virtual ~ByteTarget() = default;

  virtual Kind kind() const = 0;
  // What a message names: the file or the command line.
  virtual const std::string& Name() const = 0;
  // Starts a job: taken (ready for bytes) or failed.
  virtual Result Open() = 0;
  // Offers bytes (never none): some of them taken, none because the target
  // takes nothing now (wait for room and offer again), or failed (the
  // printer drops the rest of the job, and closes it).
  virtual Result Offer(std::string_view bytes) = 0;
  // One look: waits at most `milliseconds` for room; true when there is.
  virtual bool AwaitRoom(int milliseconds) = 0;
  // Ends an open job, failed or not. The first call ends its input; a
  // command is waited for at most `milliseconds` at each call, and the
  // printer calls again while it runs.
  virtual Closed Close(int milliseconds) = 0;
  // Gives an open job up at once: a command is stopped, nothing is waited
  // for, no file is made.
  virtual void Abandon() = 0;
  // An end signal has come: a wait is given up at once.
  virtual bool Ending() const { return false; }
};

// Turns each job's bytes into the bytes its target gets, as a PDF is made
// of a job: fed while the job is printed, rendered at its end. The printer
// opens the target only for a job that rendered something; a fault of the
// rendering is worded as a PDF's ("PDF not written").
class JobRenderer {
 public:
  struct Rendered {
    std::string bytes;  // none: the job drew nothing
    std::string why;    // the job could not be rendered: the reason
  };
  virtual ~JobRenderer() = default;
  virtual void Feed(std::string_view bytes) = 0;
  virtual Rendered EndJob() = 0;
};

// Where one job goes: its target and, when it is rendered first, its
// renderer. Both live until the job has ended.
struct JobTarget {
  ByteTarget* target = nullptr;
  JobRenderer* renderer = nullptr;
};

// Chooses each job's target as the job starts (at its first byte): app/
// reads KORVANT_PRINTER there.
class TargetChooser {
 public:
  virtual ~TargetChooser() = default;
  virtual JobTarget ForJob() = 0;
};

}  // namespace korvant
