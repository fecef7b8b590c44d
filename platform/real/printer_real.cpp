#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/real/printer_pdf.h"
#include "platform/real/process.h"
#include "platform/real/real_platform.h"

namespace korvant {

namespace {

constexpr size_t kBlock = 4096;
constexpr const char* kDefaultTarget = "LPT1.PRN";
// How long a command told to stop may take before it is killed outright.
constexpr int kStopMilliseconds = 2000;

// Ends a printer command that is given up: asked first, then killed, so that
// one which ignores SIGTERM cannot hold the program in waitpid for good.
void Stop(int pid) {
  ::kill(pid, SIGTERM);
  if (process::WaitFor(pid, kStopMilliseconds)) return;
  ::kill(pid, SIGKILL);
  process::Wait(pid);
}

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
  if (job_) EndJob();
}

void RealPrinter::StartJob() {
  job_ = std::make_unique<Job>();
  Job& job = *job_;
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
      Fail("Printer command failed: " + job.target + ": command not found");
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
      Fail("Printer command failed: " + job.target + ": " + child.error);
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
    Fail("Printer not ready: " + target + ": " + std::strerror(errno));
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
  // Each line goes out as it ends, so a paused report has printed all it shows.
  if (job_->buffer.size() >= kBlock || bytes.find('\n') != std::string_view::npos) Flush();
}

void RealPrinter::Flush() {
  Job& job = *job_;
  size_t done = 0;
  while (!job.failed && done < job.buffer.size()) {
    ssize_t n = ::write(job.fd, job.buffer.data() + done, job.buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p{job.fd, POLLOUT, 0};
        int ready;
        do {
          ready = ::poll(&p, 1, stall_seconds_ * 1000);
        } while (ready < 0 && errno == EINTR);
        if (ready > 0) continue;
        Fail("Printer not responding: " + job.target + ": nothing taken for " + std::to_string(stall_seconds_) +
             " seconds");
        job.failed = true;
        if (job.pid >= 0) ::kill(job.pid, SIGTERM);
        break;
      }
      if (job.command && errno == EPIPE) {
        job.broken_pipe = true;  // reported with the exit status at the end of the job
      } else if (job.command) {
        Fail("Printer command failed: " + job.target + ": " + std::strerror(errno));
      } else {
        Fail("Printer not ready: " + job.target + ": " + std::strerror(errno));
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
    if (!outcome.error.empty()) Fail(outcome.error);
    if (!outcome.file.empty()) Delivered(outcome.file);
    job_.reset();
    return;
  }
  if (!job.failed && !job.buffer.empty()) Flush();
  if (job.fd >= 0) {
    if (!job.command && ::fsync(job.fd) != 0 && errno != EINVAL && errno != EROFS && !job.failed) {
      Fail("Printer not ready: " + job.target + ": " + std::strerror(errno));
    }
    ::close(job.fd);
  }
  if (job.pid >= 0) {
    std::optional<int> finished = process::WaitFor(job.pid, stall_seconds_ * 1000);
    if (!finished) {
      Stop(job.pid);
      if (!job.failed) {
        Fail("Printer command failed: " + job.target + ": still running " + std::to_string(stall_seconds_) +
             " seconds after the report");
      }
    }
    int status = finished.value_or(0);
    if (finished && (status != 0 || job.broken_pipe)) {
      std::string message = "Printer command failed: " + job.target;
      message += status != 0 ? ": exit status " + std::to_string(status) : ": it stopped reading";
      if (job.errors) {
        char line[200] = {};
        std::rewind(job.errors);
        if (std::fgets(line, sizeof line, job.errors)) {
          std::string text = line;
          while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
          if (!text.empty()) message += ": " + text;
        }
      }
      Fail(message);
    }
  }
  if (job.errors) std::fclose(job.errors);
  job_.reset();
}

}  // namespace korvant
