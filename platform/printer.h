// The printer on the first parallel port, and everything about printing that
// does not depend on where the bytes go: the output layer's width rule, the
// blocks, the flush, the wait for a printer that takes nothing (timed on the
// Clock, watched by the report program), giving a job up, and every message.
// Where the bytes go is a ByteTarget (byte_target.h): a file or a device, a
// command, a PDF file of each job, or the scripted target of the tests, all
// under this one protocol.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/byte_target.h"
#include "platform/clock.h"

namespace korvant {

class Printer {
 public:
  // Every job to `target`.
  Printer(Clock& clock, ByteTarget& target);
  // Each job where `chooser` says when the job starts.
  Printer(Clock& clock, TargetChooser& chooser);
  // A job still open is ended; with no one to ask any more, a stuck printer
  // is given up after its stall time.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  void SetWidth(int columns) { width_ = columns; }
  int Width() const { return width_; }
  // Column count of the current line, 0 at its start.
  int Column() const { return column_; }

  // One print item, with the width rule applied before it.
  void Print(std::string_view item);
  // Blanks up to 1-based print position `pos` (nothing when already past it).
  void Tab(int pos);
  // Carriage return and line feed.
  void LineEnd();

  // Hands everything printed so far to the target: called before every wait
  // for the user, so that all a report shows as printed is printed. A file
  // is flushed, not synced. (A rendered job goes out at its end.)
  void Flush();
  // Ends the current print job: what is left goes out, a command gets end
  // of input and its exit status is checked, a file or device is closed, a
  // rendered job is rendered and written. The next byte starts a new job.
  void EndJob();
  // Ends the current print job at the user's word: of what is held, what
  // the target takes at once goes out and the rest is dropped, as giving a
  // job up drops it. A command that took it all is then ended as EndJob
  // ends it; one that did not is stopped. A rendered job is rendered as at
  // its end. No fault is made of it.
  void Abort();
  // The current job, or one since ended, was given up at the wait watcher's
  // word (or by an end signal) since the last call: no fault is made of it.
  // Taken once; the next job starts afresh.
  bool TakeGivenUp();
  bool GivenUp() const { return given_up_; }
  // The file the last ended job went to, when the target makes a file of
  // each job (a PDF); taken once, like the fault.
  std::optional<std::string> TakeDelivered();
  // The first fault since the last call, worded for the screen: the text
  // from outside in it (a command's error output, the system's words, the
  // target) with its control characters named (core/outside_text.h); bytes
  // after a fault are dropped until the job ends. The reason comes first
  // and the target (a file name or a command line) last: when the whole does
  // not fit in `width` characters the target is shortened first ("..."
  // where it is cut), then the reason's end.
  std::optional<std::string> TakeError(size_t width = std::string::npos);
  // A fault is waiting to be taken.
  bool Failed() const { return error_.has_value(); }
  // Bytes printed and not yet offered to the target (0 after Flush).
  size_t Held() const { return block_.size(); }

  // While the printer waits for the target to take bytes, or for a command
  // to end, it calls this with true when the wait begins and then at every
  // look (about every 50 ms), and with false once when the wait is over.
  // Returning true (to a call with true) gives the job up at once, at the
  // user's word: no fault, GivenUp() says so. May throw (an end signal):
  // the job is then given up too.
  //
  // A job given up drops what the target has not taken. A file or a device
  // left with a line cut (its last byte taken not a line feed) gets CR LF
  // before anything else of the next job to it; a command's job ends with
  // it, and the next goes to a new command.
  using WaitWatcher = std::function<bool(bool waiting)>;
  void SetWaitWatcher(WaitWatcher watcher) { watcher_ = std::move(watcher); }
  // A target that takes no byte for this long, or a command still running
  // this long after its input ended, is given up with a message (the one
  // fault of a wait): printing never hangs the program. Measured on the
  // Clock's monotonic time.
  void SetStallSeconds(int seconds) { stall_seconds_ = seconds; }
  // Bytes are gathered into blocks this large before they are offered
  // (64 KiB); a test makes them small to meet the target at every item, as
  // a long report meets it at the end of each block.
  void SetBlockBytes(size_t bytes) { block_bytes_ = bytes; }

 private:
  struct Job;
  void Emit(std::string_view bytes);
  void Send(std::string_view bytes);
  void StartJob();
  bool OpenTarget();
  void WriteOut();
  void FinishJob();
  void GiveUp(const std::string& reason);
  void DropTheRest();
  template <typename Ready>
  bool AwaitTarget(Ready ready, const std::string& reason);
  void Fail(std::string reason, std::string target);
  void OfferFailed(const ByteTarget::Result& offered);
  bool Watch(bool waiting);

  Clock& clock_;
  ByteTarget* only_target_ = nullptr;
  TargetChooser* chooser_ = nullptr;
  std::unique_ptr<Job> job_;
  std::string block_;
  size_t block_bytes_ = size_t{1} << 16;
  int stall_seconds_ = 30;
  bool quiet_ = false;  // the watcher is not asked (the printer is going)

  int width_ = 80;
  int column_ = 0;
  std::optional<std::string> error_;
  bool given_up_ = false;
  // The file or device whose last line a given-up job cut ("": none).
  std::string cut_line_of_;
  std::optional<std::string> delivered_;
  std::string error_target_;
  WaitWatcher watcher_;
};

}  // namespace korvant
