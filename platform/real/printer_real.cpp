#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/real/monotonic.h"
#include "platform/real/printer_pdf.h"
#include "platform/real/process.h"
#include "platform/real/real_platform.h"
#include "platform/real/signals.h"

namespace korvant {

namespace {

// Bytes are gathered into blocks this large; the report flushes them before
// every wait, so a large block costs no line that the user sees as printed.
constexpr size_t kBlock = 1 << 16;
constexpr const char* kDefaultTarget = "LPT1.PRN";
// How long a command told to stop may take before it is killed outright.
constexpr int kStopMilliseconds = 2000;
// A wait for the printer looks at the watcher this often.
constexpr int kLookMilliseconds = 50;

// Ends a printer command that is given up: asked first, then killed, so that
// one which ignores SIGTERM cannot hold the program in waitpid for good.
void Stop(int pid) { process::EndChild(pid, kStopMilliseconds); }

}  // namespace

// One print job: from its first byte to EndJob.
struct RealPrinter::Job {
  std::string target;     // file or device name, or the command line after "|"
  bool command = false;
  bool pdf = false;       // a PDF file of its own (printer_pdf.h)
  int fd = -1;            // the file, or the command's standard input
  int pid = -1;
  std::FILE* errors = nullptr;  // the command's standard error, for the message
  bool failed = false;    // bytes are dropped until the job ends
  bool broken_pipe = false;
  std::string buffer;
};

RealPrinter::RealPrinter(std::optional<std::string> target) : target_(std::move(target)) {
  // A printer command that stops reading must give a write error, not end
  // the program.
  std::signal(SIGPIPE, SIG_IGN);
}

RealPrinter::~RealPrinter() {
  if (!job_) return;
  // No one to ask any more: a stuck printer is given up after its stall time.
  quiet_ = true;
  try {
    EndJob();
  } catch (...) {
  }
}

void RealPrinter::StartJob() {
  job_ = std::make_unique<Job>();
  Job& job = *job_;
  job.buffer.reserve(kBlock);
  std::string target = target_.value_or("");
  if (!target_) {
    const char* env = std::getenv("KORVANT_PRINTER");
    target = env && *env ? env : kDefaultTarget;
  }
  if (!target.empty() && target[0] == '|') {
    job.command = true;
    job.target = target.substr(1);
    auto words = process::SplitBlanks(job.target);
    std::optional<std::string> path;
    if (!words.empty()) path = process::FindProgram(words[0], false);
    if (!path) {
      Fail("Printer command failed: command not found", job.target);
      job.failed = true;
      return;
    }
    // The command's output must not land on the full screen: its standard
    // output is dropped, its errors kept for the message.
    int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    job.errors = std::tmpfile();
    // The command gets it as its standard error only, not as a stray extra
    // descriptor.
    if (job.errors) ::fcntl(::fileno(job.errors), F_SETFD, FD_CLOEXEC);
    process::StartOptions options;
    options.pipe_stdin = true;
    options.stdout_fd = null_fd;
    options.stderr_fd = job.errors ? ::fileno(job.errors) : null_fd;
    process::Child child = process::Start(*path, words, options);
    if (null_fd >= 0) ::close(null_fd);
    if (!child.error.empty()) {
      Fail("Printer command failed: " + child.error, job.target);
      job.failed = true;
      return;
    }
    job.pid = child.pid;
    job.fd = child.stdin_fd;
    // Writes wait in poll() with a limit instead of blocking for good.
    ::fcntl(job.fd, F_SETFL, ::fcntl(job.fd, F_GETFL) | O_NONBLOCK);
    return;
  }
  job.target = target;
  if (IsPdfTarget(target)) {
    job.pdf = true;
    if (!pdf_) pdf_ = std::make_unique<PdfPrinterTarget>();
    return;
  }
  // Opened non-blocking: a pipe with no reader, or a device that does not
  // answer, must fail here instead of holding the program in open().
  do {
    job.fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (job.fd < 0 && errno == EINTR);
  if (job.fd < 0) {
    Fail(std::string("Printer not ready: ") + std::strerror(errno), target);
    job.failed = true;
    return;
  }
}

void RealPrinter::Emit(std::string_view bytes) {
  if (!job_) StartJob();
  if (job_->failed) return;
  if (job_->pdf) {
    pdf_->Feed(bytes);
    return;
  }
  job_->buffer.append(bytes);
  if (job_->buffer.size() >= kBlock) WriteOut();
}

void RealPrinter::Flush() {
  if (job_ && !job_->failed && !job_->buffer.empty()) WriteOut();
}

void RealPrinter::GiveUp(const std::string& reason) {
  Job& job = *job_;
  Fail(reason, job.target);
  job.failed = true;
  job.buffer.clear();
  if (job.pid >= 0) {
    Stop(job.pid);
    job.pid = -1;
  }
}

// Waits until `ready` says the wait is over (true), `limit_ms` passes or
// the user gives up (false: the job is given up, `reason` or "given up").
template <typename Ready>
bool RealPrinter::AwaitPrinter(Ready ready, const std::string& reason, const std::string& given_up) {
  const double start = MonotonicNow();
  bool watching = false;
  try {
    for (;;) {
      if (ready()) {
        if (watching) Watch(false);
        return true;
      }
      if (TerminationPending() || (!quiet_ && Watch(true))) {
        GiveUp(given_up);
        return false;
      }
      watching = !quiet_;
      if (MonotonicNow() - start >= stall_seconds_) {
        if (watching) Watch(false);
        GiveUp(reason);
        return false;
      }
    }
  } catch (...) {
    // An end signal met by the watcher: the job goes with the program.
    GiveUp(given_up);
    throw;
  }
}

void RealPrinter::WriteOut() {
  Job& job = *job_;
  size_t done = 0;
  const auto writable = [&job] {
    pollfd p{job.fd, POLLOUT, 0};
    return ::poll(&p, 1, kLookMilliseconds) != 0;  // an error is met by the write
  };
  while (!job.failed && done < job.buffer.size()) {
    ssize_t n = ::write(job.fd, job.buffer.data() + done, job.buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (writable() || AwaitPrinter(writable, "Printer not responding: nothing taken for " +
                                                     std::to_string(stall_seconds_) + " seconds",
                                       "Printer not responding: nothing taken, report given up")) {
          continue;
        }
        return;
      }
      if (job.command && errno == EPIPE) {
        job.broken_pipe = true;  // reported with the exit status at the end of the job
      } else if (job.command) {
        Fail(std::string("Printer command failed: ") + std::strerror(errno), job.target);
      } else {
        Fail(std::string("Printer not ready: ") + std::strerror(errno), job.target);
      }
      job.failed = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  job.buffer.clear();
}

void RealPrinter::EndJob() {
  if (!job_) return;
  Job& job = *job_;
  if (job.pdf) {
    PdfPrinterTarget::Outcome outcome = pdf_->EndJob(job.target);
    if (!outcome.error.empty()) Fail(outcome.error, job.target);
    if (!outcome.file.empty()) Delivered(outcome.file);
    job_.reset();
    return;
  }
  struct Closer {
    RealPrinter& printer;
    ~Closer() {
      Job& job = *printer.job_;
      if (job.fd >= 0) ::close(job.fd);
      if (job.pid >= 0) Stop(job.pid);
      if (job.errors) std::fclose(job.errors);
      printer.job_.reset();
    }
  } closer{*this};
  Flush();
  // A file is flushed, not synced: a printout is not kept data.
  if (job.fd >= 0) {
    ::close(job.fd);
    job.fd = -1;
  }
  if (job.pid < 0) return;
  std::optional<int> finished;
  const auto ended = [&] {
    finished = process::WaitFor(job.pid, kLookMilliseconds);
    return finished.has_value();
  };
  if (!ended() && !AwaitPrinter(ended,
                                "Printer command failed: still running " + std::to_string(stall_seconds_) +
                                    " seconds after the report",
                                "Printer command failed: still running after the report, given up")) {
    return;
  }
  job.pid = -1;
  const int status = *finished;
  if (status == 0 && !job.broken_pipe) return;
  std::string message = "Printer command failed: ";
  message += status != 0 ? "exit status " + std::to_string(status) : "it stopped reading";
  if (job.errors) {
    char line[200] = {};
    std::rewind(job.errors);
    if (std::fgets(line, sizeof line, job.errors)) {
      std::string text = line;
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      if (!text.empty()) message += ": " + text;
    }
  }
  Fail(message, job.target);
}

}  // namespace korvant
