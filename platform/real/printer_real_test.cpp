#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/printer.h"
#include "platform/real/printer_targets.h"
#include "platform/real/real_platform.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using testing::TempFolder;

// The printer on a real target named as KORVANT_PRINTER names it: a file or
// a device, or "|" and a command.
struct RealPrinter {
  explicit RealPrinter(const std::string& named)
      : target(named[0] == '|' ? std::unique_ptr<ByteTarget>(std::make_unique<CommandTarget>(named.substr(1)))
                               : std::make_unique<FileTarget>(named)),
        printer(clock, *target) {}
  RealClock clock;
  std::unique_ptr<ByteTarget> target;
  Printer printer;
};

class RealPrinterTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(RealPrinterTest, JobsAreAppendedToTheFile) {
  TempFolder::Write("out.prn", "EARLIER");
  RealPrinter real(std::string("out.prn"));
  Printer& printer = real.printer;
  printer.Print("\x0f");
  printer.Print("first");
  printer.LineEnd();
  printer.EndJob();
  printer.Print("second");
  printer.EndJob();
  EXPECT_EQ(
      "EARLIER\x0f"
      "first\r\nsecond",
      TempFolder::Read("out.prn"));
  EXPECT_FALSE(printer.TakeError().has_value());
}

TEST_F(RealPrinterTest, ACommandGetsTheJobOnItsInput) {
  RealPrinter real(std::string("|dd of=piped.prn status=none"));
  Printer& printer = real.printer;
  printer.SetWidth(132);
  std::string line(100, 'x');
  for (int i = 0; i < 2000; ++i) {  // far more than a pipe holds
    printer.Print(line);
    printer.LineEnd();
  }
  printer.EndJob();
  auto error = printer.TakeError();
  EXPECT_FALSE(error.has_value()) << *error;
  std::string printed = TempFolder::Read("piped.prn");
  ASSERT_EQ(2000u * 102, printed.size());
  EXPECT_EQ(line + "\r\n", printed.substr(printed.size() - 102));
}

TEST_F(RealPrinterTest, FailuresAreReportedOnceAndLaterBytesDropped) {
  struct Case {
    std::string target;
    std::string expected_prefix;
  } cases[] = {
      {"|false", "Printer command failed: exit status 1 (false)"},
      {"|no-such-printer-command-here", "Printer command failed: command not found (no-such-printer-command-here)"},
      {"no/such/folder/lp.prn", "Printer not ready: No such file or directory (no/such/folder/lp.prn)"},
      // It ends well (exit status 0) but took one byte of the job.
      {"|head -c 1", "Printer command failed: it stopped reading (head -c 1)"},
  };
  for (const auto& c : cases) {
    RealPrinter real(c.target);
    Printer& printer = real.printer;
    // A job of a megabyte: far more than a pipe holds.
    for (int i = 0; i < 30000; ++i) printer.Print("some report line that nobody reads ");
    printer.EndJob();
    auto error = printer.TakeError();
    ASSERT_TRUE(error.has_value()) << c.target;
    EXPECT_EQ(c.expected_prefix, error->substr(0, c.expected_prefix.size())) << *error;
    EXPECT_FALSE(printer.TakeError().has_value()) << c.target;
  }
}

TEST_F(RealPrinterTest, APrinterThatStopsTakingBytesIsGivenUpNotWaitedForForever) {
  struct Case {
    std::string label;
    size_t bytes;  // past the pipe's buffer, writes stall; a few bytes go through
    std::string expected_prefix;
  } cases[] = {
      {"stops reading", 1 << 20, "Printer not responding: nothing taken for 1 seconds (sleep 30)"},
      {"never finishes", 10, "Printer command failed: still running 1 seconds after the report (sleep 30)"},
  };
  for (const auto& c : cases) {
    RealPrinter real(std::string("|sleep 30"));
    Printer& printer = real.printer;
    printer.SetStallSeconds(1);
    printer.Print(std::string(c.bytes, 'x'));
    printer.EndJob();
    auto error = printer.TakeError();
    ASSERT_TRUE(error.has_value()) << c.label;
    EXPECT_EQ(c.expected_prefix, error->substr(0, c.expected_prefix.size())) << c.label << ": " << *error;
  }
}

// Runs `job` in a child process of its own group; false when it has not
// ended after `seconds` (it is then killed with everything it started).
bool EndsWithin(int seconds, void (*job)()) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    job();
    ::_exit(0);
  }
  for (int waited = 0; waited < seconds * 10; ++waited) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::usleep(100 * 1000);
  }
  ::kill(-pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return false;
}

TEST_F(RealPrinterTest, ACommandThatIgnoresSigtermIsStillGivenUp) {
  TempFolder::WriteScript("stubborn", "trap '' TERM\nexec sleep 3600");
  EXPECT_TRUE(EndsWithin(20, [] {
    RealPrinter real(std::string("|./stubborn"));
    Printer& printer = real.printer;
    printer.SetStallSeconds(1);
    printer.Print("a report line");
    printer.LineEnd();
    printer.EndJob();
    auto error = printer.TakeError();
    if (!error || error->find("still running") == std::string::npos) ::_exit(1);
  })) << "the job did not end: the command was waited for although it ignores SIGTERM";
}

TEST_F(RealPrinterTest, ACommandGetsNoDescriptorButItsOwn) {
  // The command's standard error is a deleted temporary file; no second
  // descriptor of it (or of anything else deleted) may reach the command.
  TempFolder::WriteScript("lister", "cat > /dev/null; ls -l /proc/$$/fd > fds.txt");
  RealPrinter real(std::string("|./lister"));
  Printer& printer = real.printer;
  printer.Print("line");
  printer.LineEnd();
  printer.EndJob();
  auto error = printer.TakeError();
  EXPECT_FALSE(error.has_value()) << *error;
  std::string fds = TempFolder::Read("fds.txt");
  size_t deleted = 0;
  for (size_t at = fds.find("(deleted)"); at != std::string::npos; at = fds.find("(deleted)", at + 1)) ++deleted;
  EXPECT_EQ(1u, deleted) << fds;
}

TEST_F(RealPrinterTest, APipeWithNoReaderIsNotReadyInsteadOfBlocking) {
  ASSERT_EQ(0, ::mkfifo("fifo", 0600));
  RealPrinter real(std::string("fifo"));
  Printer& printer = real.printer;
  printer.Print("line");
  printer.LineEnd();
  printer.EndJob();
  auto error = printer.TakeError();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ("Printer not ready: No such device or address (fifo)", *error);
}

TEST_F(RealPrinterTest, AnItemThatDoesNotFitTheBegunLineMovesToTheNext) {
  struct Case {
    int first, second;
    bool moved;
  } cases[] = {{124, 124, true}, {100, 32, false}, {100, 33, true}, {0, 132, false}, {131, 1, false}};
  for (const auto& c : cases) {
    std::string name = "w" + std::to_string(c.first) + "_" + std::to_string(c.second) + ".prn";
    RealPrinter real(name);
    Printer& printer = real.printer;
    printer.SetWidth(132);
    std::string heading(c.first, 'H'), underline(c.second, '=');
    printer.Print(heading);
    printer.Print(underline);
    printer.EndJob();
    std::string expected = heading + (c.moved ? "\r\n" : "") + underline;
    EXPECT_EQ(expected, TempFolder::Read(name)) << c.first << " then " << c.second;
  }
}

TEST_F(RealPrinterTest, FlushPutsEveryLinePrintedSoFarInTheFile) {
  RealPrinter real(std::string("out.prn"));
  Printer& printer = real.printer;
  printer.SetWidth(132);
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    printer.Print("line " + std::to_string(i));
    printer.LineEnd();
    expected += "line " + std::to_string(i) + "\r\n";
  }
  printer.Flush();
  EXPECT_EQ(expected, TempFolder::Read("out.prn"));  // the job goes on
  printer.Print("more");
  printer.EndJob();
  EXPECT_EQ(expected + "more", TempFolder::Read("out.prn"));
  EXPECT_FALSE(printer.TakeError().has_value());
}

// A FIFO with a reader that never reads: it takes one pipe's worth, then
// nothing.
struct StuckFifo {
  int reader = -1;
  StuckFifo() {
    EXPECT_EQ(0, ::mkfifo("fifo", 0600));
    reader = ::open("fifo", O_RDONLY | O_NONBLOCK);
  }
  ~StuckFifo() { ::close(reader); }
  // Takes everything waiting in the pipe.
  void Drain() const { (void)Read(); }
  std::string Read() const {
    std::string all;
    char bytes[65536];
    for (ssize_t n; (n = ::read(reader, bytes, sizeof bytes)) > 0;) all.append(bytes, static_cast<size_t>(n));
    return all;
  }
};

// A job that went to a file names the file it went to (the report program
// shows it on row 24); one that went to a device or a FIFO went to a
// printer, and names nothing.
TEST_F(RealPrinterTest, AJobToAFileNamesTheFileAndOneToADeviceNothing) {
  RealPrinter file(std::string("out.prn"));
  file.printer.Print("a report");
  file.printer.EndJob();
  EXPECT_EQ("out.prn", file.printer.TakeDelivered().value_or("none"));
  EXPECT_FALSE(file.printer.TakeDelivered().has_value()) << "taken once";
  StuckFifo fifo;
  RealPrinter device(std::string("fifo"));
  device.printer.Print("a report");
  device.printer.EndJob();
  EXPECT_EQ("none", device.printer.TakeDelivered().value_or("none"));
  EXPECT_EQ("a report", fifo.Read());
}

// A device that stopped taking bytes mid-line, given up: the next job to it
// begins by ending that line, so that nothing is printed onto its end.
TEST_F(RealPrinterTest, ALineCutByAGiveUpIsEndedBeforeTheNextJob) {
  StuckFifo fifo;
  RealPrinter real(std::string("fifo"));
  Printer& printer = real.printer;
  printer.SetWidth(132);
  printer.SetWaitWatcher([](bool waiting) { return waiting; });
  for (int i = 0; i < 2000; ++i) {  // lines of 102 bytes: far more than a pipe holds
    printer.Print(std::string(100, 'x'));
    printer.LineEnd();
  }
  printer.EndJob();
  ASSERT_TRUE(printer.TakeGivenUp());
  const std::string taken = fifo.Read();
  ASSERT_FALSE(taken.empty());
  ASSERT_NE('\n', taken.back()) << "the pipe took part of a line";
  printer.Print("next");
  printer.LineEnd();
  printer.EndJob();
  EXPECT_EQ("\r\nnext\r\n", fifo.Read());
  EXPECT_FALSE(printer.TakeError().has_value());
}

TEST_F(RealPrinterTest, TheWatcherSeesTheWaitAndCanGiveTheJobUpAtOnce) {
  StuckFifo fifo;
  RealPrinter real(std::string("fifo"));
  Printer& printer = real.printer;
  std::vector<bool> calls;
  printer.SetWaitWatcher([&calls](bool waiting) {
    calls.push_back(waiting);
    return calls.size() == 3;  // the user gives up at the third look
  });
  const auto start = std::chrono::steady_clock::now();
  printer.Print(std::string(1 << 20, 'x'));
  printer.EndJob();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // not the 30 s stall
  EXPECT_EQ((std::vector<bool>{true, true, true}), calls);
  EXPECT_TRUE(printer.TakeGivenUp());
  EXPECT_EQ("none", printer.TakeError().value_or("none")) << "the user's word is no fault";
}

TEST_F(RealPrinterTest, TheWatcherHearsWhenThePrinterTakesBytesAgain) {
  StuckFifo fifo;
  RealPrinter real(std::string("fifo"));
  Printer& printer = real.printer;
  std::vector<bool> calls;
  printer.SetWaitWatcher([&](bool waiting) {
    calls.push_back(waiting);
    if (waiting) fifo.Drain();  // the printer comes back
    return false;
  });
  printer.Print(std::string(1 << 17, 'x'));
  printer.EndJob();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_TRUE(calls.front());
  EXPECT_FALSE(calls.back());
  EXPECT_FALSE(printer.TakeError().has_value());
}

TEST_F(RealPrinterTest, ACommandThatDoesNotEndIsGivenUpWhenTheWatcherSaysSo) {
  RealPrinter real(std::string("|sleep 100"));
  Printer& printer = real.printer;
  int looks = 0;
  printer.SetWaitWatcher([&looks](bool waiting) { return waiting && ++looks == 2; });
  const auto start = std::chrono::steady_clock::now();
  printer.Print("a short report");
  printer.EndJob();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(2, looks);
  EXPECT_TRUE(printer.TakeGivenUp());
  EXPECT_EQ("none", printer.TakeError().value_or("none")) << "the user's word is no fault";
}

TEST_F(RealPrinterTest, AnEndSignalMetByTheWatcherGivesTheJobUpAndGoesOn) {
  StuckFifo fifo;
  RealPrinter real(std::string("fifo"));
  Printer& printer = real.printer;
  printer.SetWaitWatcher([](bool waiting) -> bool {
    if (waiting) throw TerminationRequested();
    return false;
  });
  EXPECT_THROW(printer.Print(std::string(1 << 20, 'x')), TerminationRequested);
  const auto start = std::chrono::steady_clock::now();
  printer.EndJob();  // the job is given up: no wait for the stall time
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(printer.TakeGivenUp());
  EXPECT_EQ("none", printer.TakeError().value_or("none")) << "an end signal is no printer fault";
}

}  // namespace
}  // namespace korvant
