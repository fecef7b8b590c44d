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

}  // namespace
}  // namespace korvant
