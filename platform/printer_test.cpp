// The printer's own width rule, at the 132 columns of the wide reports: an
// item that does not fit in what is left of a begun line goes to the next
// line, CR LF sent before it; a line that reaches the width is ended by the
// output layer itself.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scripted.h"

namespace korvant {
namespace {

TEST(PrinterWidth, AnItemThatDoesNotFitTheBegunLineStartsTheNext) {
  ScriptedPrinter printer;
  printer.SetWidth(132);
  printer.Print(std::string(120, 'a'));
  printer.Print("0123456789AB");   // 12 more: exactly 132, fits
  printer.LineEnd();
  printer.Print(std::string(125, 'b'));
  printer.Print("\x0f" "12345678");  // 8 printable: 133, moves; the control code counts nothing
  printer.Print("tail");
  EXPECT_EQ(std::string(120, 'a') + "0123456789AB\r\n" + std::string(125, 'b') + "\r\n\x0f" "12345678tail",
            printer.bytes);
  EXPECT_EQ(12, printer.Column());
}

TEST(PrinterWidth, ALineThatReachesTheWidthIsEndedBeforeTheNextCharacter) {
  ScriptedPrinter printer;
  printer.SetWidth(132);
  printer.Print(std::string(140, 'c'));  // longer than a line: broken at 132
  printer.Tab(20);                        // position 20 of the new line
  printer.Print("x");
  EXPECT_EQ(std::string(132, 'c') + "\r\n" + std::string(8, 'c') + std::string(11, ' ') + "x", printer.bytes);
}

TEST(PrinterWidth, ControlCodesTakeNoColumn) {
  ScriptedPrinter printer;
  printer.SetWidth(132);
  printer.Print(std::string(130, 'd'));
  printer.Print("\x1b" "E");     // one printable: 131, fits
  printer.Print("\x0c");         // no printable: never moved
  printer.Print("ee");           // 133: moves
  EXPECT_EQ(std::string(130, 'd') + "\x1b" "E\x0c\r\nee", printer.bytes);
}

TEST(PrinterRuns, BytesGoToTheBackendInRunsNotOneByOne) {
  struct Case {
    const char* label;
    void (*print)(Printer&);
    long emits;
  };
  const Case cases[] = {
      {"an item that fits", [](Printer& p) { p.Print(std::string(100, 'a')); }, 1},
      {"an item with a control code", [](Printer& p) { p.Print("\x1b" "Eab\x0c"); }, 1},
      {"blanks to a far position", [](Printer& p) { p.Tab(131); }, 1},
      {"a line end", [](Printer& p) { p.LineEnd(); }, 1},
      {"an item broken by the width", [](Printer& p) { p.Print(std::string(140, 'c')); }, 3},
  };
  for (const Case& c : cases) {
    ScriptedPrinter printer;
    printer.SetWidth(132);
    c.print(printer);
    EXPECT_EQ(c.emits, printer.emits) << c.label;
  }
  ScriptedPrinter printer;
  printer.SetWidth(132);
  printer.Tab(131);
  EXPECT_EQ(std::string(130, ' '), printer.bytes);
  EXPECT_EQ(130, printer.Column());
}

// The message a backend reports, with the width the screen has for it.
class FaultyPrinter : public Printer {
 public:
  void Report(const std::string& reason, const std::string& target) { Fail(reason, target); }

 protected:
  void Emit(std::string_view) override {}
};

TEST(PrinterFaults, TheReasonComesFirstAndTheTargetIsShortenedFirst) {
  struct Case {
    std::string reason, target;
    size_t width;
    std::string shown;
  };
  const Case cases[] = {
      {"Printer not ready: No such device", "/dev/usb/lp0", 79, "Printer not ready: No such device (/dev/usb/lp0)"},
      {"Printer not ready: No such device", "", 79, "Printer not ready: No such device"},
      {"Printer command failed: exit status 1", "lp -d office -o media=a4 -o fit-to-page -o sides=two-sided", 60,
       "Printer command failed: exit status 1 (lp -d office -o m...)"},
      // No room for a shortened target: the reason alone, then its end cut.
      {"Printer command failed: exit status 1", "lp -d office", 43, "Printer command failed: exit status 1"},
      {"Printer command failed: exit status 2: ls: cannot access", "ls /q", 40,
       "Printer command failed: exit status 2: l"},
  };
  for (const Case& c : cases) {
    FaultyPrinter printer;
    printer.Report(c.reason, c.target);
    EXPECT_TRUE(printer.Failed());
    EXPECT_EQ(c.shown, printer.TakeError(c.width).value_or("none")) << c.reason;
    EXPECT_FALSE(printer.TakeError().has_value());
    EXPECT_FALSE(printer.Failed());
  }
  FaultyPrinter printer;
  printer.Report("Printer not ready: No such device", "/dev/usb/lp0");
  printer.Report("Printer not ready: later fault", "x");  // the first is kept
  EXPECT_EQ("Printer not ready: No such device (/dev/usb/lp0)", printer.TakeError().value_or("none"));
}

}  // namespace
}  // namespace korvant
