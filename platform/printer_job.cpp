// One print job from its first byte to EndJob, the same for every target:
// the blocks, the wait for room, the wait for a command to end, giving up,
// and the words of every fault.
#include <string>
#include <utility>

#include "platform/printer.h"

namespace korvant {

namespace {

// A wait for the target looks at it, and asks the watcher, this often.
constexpr int kLookMilliseconds = 50;

std::string Words(ByteTarget::Kind kind, const std::string& why) {
  switch (kind) {
    case ByteTarget::Kind::kPrinter:
      return "Printer not ready: " + why;
    case ByteTarget::Kind::kCommand:
      return "Printer command failed: " + why;
    case ByteTarget::Kind::kPdf:
      break;
  }
  return "PDF not written: " + why;
}

}  // namespace

struct Printer::Job {
  ByteTarget& target;
  JobRenderer* renderer;
  bool open = false;             // opened and neither closed nor given up
  bool failed = false;           // bytes are dropped until the job ends
  bool stopped_reading = false;  // a command closed its input
  // The last byte the target took; a line feed while no line is cut.
  char last_taken = '\n';
};

Printer::Printer(Clock& clock, ByteTarget& target) : clock_(clock), only_target_(&target) {}

Printer::Printer(Clock& clock, TargetChooser& chooser) : clock_(clock), chooser_(&chooser) {}

Printer::~Printer() {
  if (!job_) return;
  quiet_ = true;
  try {
    EndJob();
  } catch (...) {
  }
}

void Printer::StartJob() {
  const JobTarget chosen = chooser_ ? chooser_->ForJob() : JobTarget{only_target_, nullptr};
  job_ = std::make_unique<Job>(Job{*chosen.target, chosen.renderer});
  given_up_ = false;
  // A rendered job meets its target only at its end, and only when it drew
  // something.
  if (job_->renderer || !OpenTarget()) return;
  // The line a given-up job cut on this file or device is ended before
  // anything else is printed; it stays cut until that is taken.
  ByteTarget& target = job_->target;
  if (target.kind() == ByteTarget::Kind::kPrinter && !cut_line_of_.empty() && target.Name() == cut_line_of_) {
    block_ = "\r\n";
    job_->last_taken = ' ';
    cut_line_of_.clear();
  }
}

bool Printer::OpenTarget() {
  Job& job = *job_;
  const ByteTarget::Result opened = job.target.Open();
  if (opened.outcome == ByteTarget::Outcome::kFailed) {
    Fail(Words(job.target.kind(), opened.why), job.target.Name());
    job.failed = true;
    return false;
  }
  job.open = true;
  return true;
}

void Printer::Emit(std::string_view bytes) {
  if (!job_) StartJob();
  if (job_->failed) return;
  if (job_->renderer) {
    job_->renderer->Feed(bytes);
    return;
  }
  if (block_.capacity() < block_bytes_) block_.reserve(block_bytes_);
  block_.append(bytes);
  if (block_.size() >= block_bytes_) WriteOut();
}

void Printer::Flush() {
  if (job_ && !job_->failed && !block_.empty()) WriteOut();
}

bool Printer::Watch(bool waiting) { return !quiet_ && watcher_ && watcher_(waiting); }

// With `reason` a fault; without, the user's word (or an end signal).
void Printer::GiveUp(const std::string& reason) {
  if (reason.empty()) {
    given_up_ = true;
  } else {
    Fail(reason, job_->target.Name());
  }
  DropTheRest();
}

// What the target has not taken goes, and the target with it: a file or a
// device is closed, remembering a line it was left in; a command is
// stopped.
void Printer::DropTheRest() {
  Job& job = *job_;
  job.failed = true;
  block_.clear();
  if (job.open) {
    job.target.Abandon();
    if (job.target.kind() == ByteTarget::Kind::kPrinter && job.last_taken != '\n') cut_line_of_ = job.target.Name();
  }
  job.open = false;
  column_ = 0;  // whatever comes next starts a line of its own
}

// Looks until `ready` says the wait is over (true), or gives the job up
// (false): with `reason` when the stall time has passed, as the user's word
// when the watcher says so or an end signal has come.
template <typename Ready>
bool Printer::AwaitTarget(Ready ready, const std::string& reason) {
  const double start = clock_.MonotonicSeconds();
  bool watching = false;
  try {
    for (;;) {
      if (ready()) {
        if (watching) Watch(false);
        return true;
      }
      if (job_->target.Ending() || Watch(true)) {
        GiveUp("");
        return false;
      }
      watching = !quiet_;
      if (clock_.MonotonicSeconds() - start >= stall_seconds_) {
        if (watching) Watch(false);
        GiveUp(reason);
        return false;
      }
    }
  } catch (...) {
    // An end signal met by the watcher: the job goes with the program.
    GiveUp("");
    throw;
  }
}

void Printer::WriteOut() {
  Job& job = *job_;
  const auto room = [&job] { return job.target.AwaitRoom(kLookMilliseconds); };
  size_t done = 0;
  while (!job.failed && done < block_.size()) {
    const ByteTarget::Result offered = job.target.Offer(std::string_view(block_).substr(done));
    switch (offered.outcome) {
      case ByteTarget::Outcome::kTaken:
        done += offered.taken;
        job.last_taken = block_[done - 1];
        break;
      case ByteTarget::Outcome::kWouldBlock:
        if (!room() && !AwaitTarget(room, "Printer not responding: nothing taken for " +
                                              std::to_string(stall_seconds_) + " seconds")) {
          return;
        }
        break;
      case ByteTarget::Outcome::kFailed:
        OfferFailed(offered);
        break;
    }
  }
  block_.clear();
}

void Printer::OfferFailed(const ByteTarget::Result& offered) {
  Job& job = *job_;
  // A command that stopped reading is reported with its exit status when
  // the job ends; any other failure is worded now.
  if (offered.stopped_reading) {
    job.stopped_reading = true;
  } else {
    Fail(Words(job.target.kind(), offered.why), job.target.Name());
  }
  job.failed = true;
}

void Printer::EndJob() {
  if (!job_) return;
  // However the end goes (an end signal may be met in a wait), the target
  // is let go and the next byte starts a new job.
  struct Ender {
    Printer& printer;
    ~Ender() {
      if (printer.job_->open) printer.job_->target.Abandon();
      printer.job_.reset();
      printer.block_.clear();
    }
  } ender{*this};
  Job& job = *job_;
  if (job.renderer) {
    JobRenderer::Rendered rendered = job.renderer->EndJob();
    if (!rendered.why.empty()) {
      Fail(Words(ByteTarget::Kind::kPdf, rendered.why), job.target.Name());
      return;
    }
    if (job.failed || rendered.bytes.empty() || !OpenTarget()) return;
    block_ = std::move(rendered.bytes);
  }
  Flush();
  FinishJob();
}

void Printer::Abort() {
  if (!job_) return;
  Job& job = *job_;
  if (!job.renderer && job.open && !job.failed) {
    size_t done = 0;
    while (done < block_.size()) {
      const ByteTarget::Result offered = job.target.Offer(std::string_view(block_).substr(done));
      if (offered.outcome == ByteTarget::Outcome::kTaken) {
        done += offered.taken;
        job.last_taken = block_[done - 1];
        continue;
      }
      if (offered.outcome == ByteTarget::Outcome::kFailed) OfferFailed(offered);
      break;
    }
    if (!job.failed && done < block_.size()) DropTheRest();
    block_.clear();
  }
  EndJob();
}

bool Printer::TakeGivenUp() { return std::exchange(given_up_, false); }

void Printer::FinishJob() {
  Job& job = *job_;
  if (!job.open) return;
  ByteTarget::Closed closed;
  const auto ended = [&] {
    closed = job.target.Close(kLookMilliseconds);
    return !closed.running;
  };
  if (!ended() && !AwaitTarget(ended, "Printer command failed: still running " + std::to_string(stall_seconds_) +
                                          " seconds after the report")) {
    return;
  }
  job.open = false;
  if (!closed.why.empty()) Fail(Words(job.target.kind(), closed.why), job.target.Name());
  if (closed.exit_status != 0 || job.stopped_reading) {
    std::string message = "Printer command failed: ";
    message += closed.exit_status != 0 ? "exit status " + std::to_string(closed.exit_status) : "it stopped reading";
    if (!closed.error_line.empty()) message += ": " + closed.error_line;
    Fail(message, job.target.Name());
  }
  if (!closed.delivered.empty()) delivered_ = closed.delivered;
}

}  // namespace korvant
