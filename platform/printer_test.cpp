// The printer's own rules, on the scripted target and clock: the width rule
// at the 132 columns of the wide reports (an item that does not fit in what
// is left of a begun line goes to the next line, CR LF sent before it; a
// line that reaches the width is ended by the output layer itself), the
// blocks, the wait for a target that takes nothing, and the wording of a
// fault for the width the screen has for it.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scripted.h"
#include "platform/scripted_target.h"

namespace korvant {
namespace {

struct ScriptedPrinter {
  ScriptedClock clock;
  ScriptedTarget target{clock};
  Printer printer{clock, target};
  // What the target took, everything printed handed on first.
  const std::string& Bytes() {
    printer.Flush();
    return target.bytes;
  }
};

TEST(PrinterWidth, AnItemThatDoesNotFitTheBegunLineStartsTheNext) {
  ScriptedPrinter p;
  Printer& printer = p.printer;
  printer.SetWidth(132);
  printer.Print(std::string(120, 'a'));
  printer.Print("0123456789AB");  // 12 more: exactly 132, fits
  printer.LineEnd();
  printer.Print(std::string(125, 'b'));
  printer.Print(
      "\x0f"
      "12345678");  // 8 printable: 133, moves; the control code counts nothing
  printer.Print("tail");
  EXPECT_EQ(std::string(120, 'a') + "0123456789AB\r\n" + std::string(125, 'b') +
                "\r\n\x0f"
                "12345678tail",
            p.Bytes());
  EXPECT_EQ(12, printer.Column());
}

TEST(PrinterWidth, ALineThatReachesTheWidthIsEndedBeforeTheNextCharacter) {
  ScriptedPrinter p;
  Printer& printer = p.printer;
  printer.SetWidth(132);
  printer.Print(std::string(140, 'c'));  // longer than a line: broken at 132
  printer.Tab(20);                       // position 20 of the new line
  printer.Print("x");
  EXPECT_EQ(std::string(132, 'c') + "\r\n" + std::string(8, 'c') + std::string(11, ' ') + "x", p.Bytes());
}

TEST(PrinterWidth, ControlCodesTakeNoColumn) {
  ScriptedPrinter p;
  Printer& printer = p.printer;
  printer.SetWidth(132);
  printer.Print(std::string(130, 'd'));
  printer.Print(
      "\x1b"
      "E");               // one printable: 131, fits
  printer.Print("\x0c");  // no printable: never moved
  printer.Print("ee");    // 133: moves
  EXPECT_EQ(std::string(130, 'd') +
                "\x1b"
                "E\x0c\r\nee",
            p.Bytes());
}

// With blocks of one byte each run the width rule hands on is one offer.
TEST(PrinterRuns, BytesGoOnInRunsNotOneByOne) {
  struct Case {
    const char* label;
    void (*print)(Printer&);
    long runs;
  };
  const Case cases[] = {
      {"an item that fits", [](Printer& p) { p.Print(std::string(100, 'a')); }, 1},
      {"an item with a control code",
       [](Printer& p) {
         p.Print(
             "\x1b"
             "Eab\x0c");
       },
       1},
      {"blanks to a far position", [](Printer& p) { p.Tab(131); }, 1},
      {"a line end", [](Printer& p) { p.LineEnd(); }, 1},
      {"an item broken by the width", [](Printer& p) { p.Print(std::string(140, 'c')); }, 3},
  };
  for (const Case& c : cases) {
    ScriptedPrinter p;
    p.printer.SetWidth(132);
    p.printer.SetBlockBytes(1);
    c.print(p.printer);
    EXPECT_EQ(c.runs, p.target.offers) << c.label;
  }
  ScriptedPrinter p;
  p.printer.SetWidth(132);
  p.printer.Tab(131);
  EXPECT_EQ(std::string(130, ' '), p.Bytes());
  EXPECT_EQ(130, p.printer.Column());
}

TEST(PrinterBlocks, BytesGoOutInBlocksOf64KiBAndAtFlush) {
  ScriptedPrinter p;
  p.printer.SetWidth(1 << 20);  // no line ends of the width rule's own
  p.printer.Print(std::string(65535, 'x'));
  EXPECT_EQ(0, p.target.offers) << "one byte short of a block";
  EXPECT_EQ(65535u, p.printer.Held());
  p.printer.Print("yz");
  EXPECT_EQ(65537u, p.target.bytes.size()) << "the block is full: it goes out";
  p.printer.Print("more");
  EXPECT_EQ(65537u, p.target.bytes.size());
  p.printer.Flush();
  EXPECT_EQ(std::string(65535, 'x') + "yzmore", p.target.bytes);
  EXPECT_EQ(0u, p.printer.Held());
  EXPECT_EQ(0, p.target.jobs_ended);
  p.printer.EndJob();
  EXPECT_EQ(1, p.target.jobs_ended);
}

// A target that takes nothing is looked at, the watcher asked at each look,
// for the stall time on the clock; the scripted clock runs the same wait.
TEST(PrinterStall, AWaitForATargetThatTakesNothingIsWatchedAndTimedOnTheClock) {
  struct Case {
    const char* label;
    int stall_looks;  // -1: for good
    int give_up_at;   // the watcher's call that gives the job up; 0: none, -1: no watcher
    bool given_up;    // at the user's word: no fault
    std::string error, printed;
    std::vector<bool> calls;
    double scripted_seconds;  // at least this much scripted time went by
  };
  const std::vector<Case> cases = {
      {"taken again", 3, 0, false, "", "report line", {true, true, false}, 0},
      {"the user gives up", -1, 3, true, "", "", {true, true, true}, 0},
      {"the stall time runs out",
       -1,
       -1,
       false,
       "Printer not responding: nothing taken for 30 seconds (LPT1.PRN)",
       "",
       {},
       30},
  };
  for (const Case& c : cases) {
    ScriptedPrinter p;
    std::vector<bool> calls;
    if (c.give_up_at >= 0) {
      p.printer.SetWaitWatcher([&](bool waiting) {
        calls.push_back(waiting);
        return static_cast<int>(calls.size()) == c.give_up_at;
      });
    }
    const double start = p.clock.monotonic;
    p.target.Stall(c.stall_looks);
    p.printer.Print("report line");
    p.printer.EndJob();
    EXPECT_EQ(c.error, p.printer.TakeError().value_or("")) << c.label;
    EXPECT_EQ(c.given_up, p.printer.TakeGivenUp()) << c.label;
    EXPECT_FALSE(p.printer.TakeGivenUp()) << c.label << ": taken once";
    EXPECT_EQ(c.printed, p.target.bytes) << c.label;
    EXPECT_EQ(c.calls, calls) << c.label;
    EXPECT_LE(c.scripted_seconds, p.clock.monotonic - start) << c.label;
    EXPECT_EQ(1, p.target.jobs_ended) << c.label;
  }
}

TEST(PrinterFaults, TheReasonComesFirstAndTheTargetIsShortenedFirst) {
  using Kind = ByteTarget::Kind;
  struct Case {
    Kind kind;
    std::string why, target;
    size_t width;
    std::string shown;
  };
  const Case cases[] = {
      {Kind::kPrinter, "No such device", "/dev/usb/lp0", 79, "Printer not ready: No such device (/dev/usb/lp0)"},
      {Kind::kPrinter, "No such device", "", 79, "Printer not ready: No such device"},
      {Kind::kCommand, "exit status 1", "lp -d office -o media=a4 -o fit-to-page -o sides=two-sided", 60,
       "Printer command failed: exit status 1 (lp -d office -o m...)"},
      // No room for a shortened target: the reason alone, then its end cut.
      {Kind::kCommand, "exit status 1", "lp -d office", 43, "Printer command failed: exit status 1"},
      {Kind::kCommand, "exit status 2: ls: cannot access", "ls /q", 40, "Printer command failed: exit status 2: l"},
      {Kind::kPdf, "No space left on device", "out.pdf", 79, "PDF not written: No space left on device (out.pdf)"},
      // What a command wrote and what the user named come from outside:
      // their control characters are named, letters shown in code page 437.
      {Kind::kCommand, "exit status 1: lp: \x1b[2J caf\xc3\xa9\x07", "lp\x1b]2;x\x07", 120,
       "Printer command failed: exit status 1: lp: U+001B[2J caf\x82U+0007 (lpU+001B]2;xU+0007)"},
  };
  for (const Case& c : cases) {
    ScriptedPrinter p;
    p.target.as = c.kind;
    p.target.name = c.target;
    p.target.FailWith(c.why);
    p.printer.Print("x");
    p.printer.Flush();
    EXPECT_TRUE(p.printer.Failed());
    EXPECT_EQ(c.shown, p.printer.TakeError(c.width).value_or("none")) << c.why;
    EXPECT_FALSE(p.printer.TakeError().has_value());
    EXPECT_FALSE(p.printer.Failed());
  }
  ScriptedPrinter p;
  p.target.name = "/dev/usb/lp0";
  p.target.FailWith("No such device");
  p.printer.Print("x");
  p.printer.EndJob();
  p.target.FailWith("later fault");
  p.printer.Print("y");
  p.printer.EndJob();  // the first is kept
  EXPECT_EQ("Printer not ready: No such device (/dev/usb/lp0)", p.printer.TakeError().value_or("none"));
}

// A job given up while the printer had taken part of a line: what it had
// not taken is dropped, and the next job to that file or device begins by
// ending the cut line (CR LF), so that nothing is printed onto its end. A
// command's job ends with it: the next job goes to a new command, with
// nothing of the last. A wait the user gives up is no fault.
TEST(PrinterGiveUp, ALineCutByAGiveUpIsEndedBeforeAnythingElseIsPrinted) {
  using Kind = ByteTarget::Kind;
  struct Case {
    const char* label;
    Kind kind;
    size_t taken;  // of "line one\r\nline two\r\n"
    bool by_user;  // the watcher gives up at its first look; else the stall time runs out
    std::string error, printed;
  };
  const Case cases[] = {
      {"stall time, line cut", Kind::kPrinter, 14, false,
       "Printer not responding: nothing taken for 30 seconds (LPT1.PRN)", "line one\r\nline\r\nnext\r\n"},
      {"the user, line cut", Kind::kPrinter, 14, true, "", "line one\r\nline\r\nnext\r\n"},
      {"the user, at a line end", Kind::kPrinter, 10, true, "", "line one\r\nnext\r\n"},
      {"a command, line cut", Kind::kCommand, 14, true, "", "line one\r\nlinenext\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedPrinter p;
    p.target.as = c.kind;
    if (c.by_user) p.printer.SetWaitWatcher([](bool waiting) { return waiting; });
    p.target.StallAfter(c.taken);
    p.printer.Print("line one");
    p.printer.LineEnd();
    p.printer.Print("line two");
    p.printer.LineEnd();
    p.printer.EndJob();
    EXPECT_EQ(c.error, p.printer.TakeError().value_or("")) << c.label;
    p.printer.Print("next");
    p.printer.LineEnd();
    p.printer.EndJob();
    EXPECT_EQ(c.printed, p.target.bytes) << c.label;
    EXPECT_FALSE(p.printer.TakeError().has_value()) << c.label;
  }
}

// The line stays cut until a job's CR LF is taken: a job given up before
// that hands it on to the next.
TEST(PrinterGiveUp, ALineStaysCutUntilItsEndIsTaken) {
  ScriptedPrinter p;
  p.printer.SetWaitWatcher([](bool waiting) { return waiting; });
  p.target.StallAfter(4);
  p.printer.Print("line one");
  p.printer.EndJob();
  p.target.Stall();
  p.printer.Print("second");
  p.printer.EndJob();
  p.printer.Print("third");
  p.printer.EndJob();
  EXPECT_EQ("line\r\nthird", p.target.bytes);
}

// An abort at the user's word: of what is held, what the target takes at
// once goes out and the rest is dropped, with no wait and no fault; a line
// it cuts is ended before the next job.
TEST(PrinterAbort, WhatTheTargetTakesAtOnceGoesOutAndTheRestIsDropped) {
  struct Case {
    const char* label;
    int taken;  // -1: all it is offered
    std::string printed;
  };
  const Case cases[] = {
      {"a printer that takes it all", -1, "line one\r\nline two\r\nnext\r\n"},
      {"a printer that stops mid-line", 14, "line one\r\nline\r\nnext\r\n"},
  };
  for (const Case& c : cases) {
    ScriptedPrinter p;
    int looks = 0;
    p.printer.SetWaitWatcher([&looks](bool) {
      ++looks;
      return false;
    });
    if (c.taken >= 0) p.target.StallAfter(static_cast<size_t>(c.taken));
    p.printer.Print("line one");
    p.printer.LineEnd();
    p.printer.Print("line two");
    p.printer.LineEnd();
    p.printer.Abort();
    EXPECT_EQ(0, looks) << c.label << ": no wait";
    EXPECT_FALSE(p.printer.TakeError().has_value()) << c.label;
    EXPECT_FALSE(p.printer.TakeGivenUp()) << c.label;
    EXPECT_EQ(1, p.target.jobs_ended) << c.label;
    p.printer.Print("next");
    p.printer.LineEnd();
    p.printer.EndJob();
    EXPECT_EQ(c.printed, p.target.bytes) << c.label;
  }
}

}  // namespace
}  // namespace korvant
