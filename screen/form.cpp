/*
 * Builds the control strings, draws the record form and provides the status line, pause and answer
 * test that prompts use. DrawForm never sets a row number: each line it writes moves the cursor
 * down, so the number and order of its writes decide where everything stands. The status functions
 * take their width from the strings passed in.
 */
#include "screen/form.h"

#include "core/ascii_case.h"

namespace korvant {

namespace {

// Code page 437 box-drawing bytes.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kDouble = '\xCD', kVertical = '\xBA';
constexpr char kTeeLeft = '\xC7', kTeeRight = '\xB6', kSingle = '\xC4';

std::string Line(char left, char fill, char right) { return left + std::string(73, fill) + right; }
// Does not pad: inner must be 73 bytes, as in Line, or the right border shifts.
std::string Content(const std::string& inner) { return kVertical + inner + kVertical; }

PreparedStrings Build(int blank_width) {
  PreparedStrings s;
  s.home = "\x0B";
  // Character 11 goes to row 1, column 1, and each of the 22 characters 31 moves one row down,
  // giving row 23.
  s.to_status_line = std::string(1, '\x0B').append(22, '\x1F');
  s.blank_line = std::string(blank_width, ' ');
  // The blanks leave the cursor at their end, so the move is repeated to return to column 1.
  s.clear_status_line = s.to_status_line + s.blank_line + s.to_status_line;
  s.clear_screen = "\x0B\x0C\x0B";
  s.erase_in_place = " \x1D";
  return s;
}

}  // namespace

PreparedStrings PreparedStrings::DataEntry() { return Build(75); }
PreparedStrings PreparedStrings::Report() { return Build(79); }

const std::array<std::string, 13>& FormRows() {
  static const std::array<std::string, 13> rows = [] {
    const std::string separator = Line(kTeeLeft, kSingle, kTeeRight);
    return std::array<std::string, 13>{
        Line(kTopLeft, kDouble, kTopRight),
        Content(" Program:                          Type:                   Disk #:       "),
        separator,
        Content(" Location:                        Date Purchased:         Amount:$       "),
        separator,
        Content(" Other Programs on Disk:                                                 "),
        separator,
        Content("   Commercial       Public Domain         Manual        Protected        "),
        separator,
        Content("  Opinion: Outstanding      Very Good      Good      Fair      Poor      "),
        separator,
        Content(" Remarks:                                                                "),
        Line(kBottomLeft, kDouble, kBottomRight),
    };
  }();
  return rows;
}

void DrawForm(Console& console, const std::string& date_text, const std::string& title, bool data_entry) {
  console.Write("\x0B\x0C\x0B");
  console.ClearScreen();
  console.SetColours(14, 1, 1);
  // Cleared again under the new colours, so the cells right of the box, which no row covers, are
  // blue.
  console.ClearScreen();
  console.WriteLine(" Date: " + date_text + title);
  console.SetColours(7, 0, 1);
  for (const std::string& row : FormRows()) console.WriteLine(row);
  if (data_entry) console.SetColours(15, 1, 1);
  // The title and 13 box rows leave the cursor on row 15; eight more lines bring it to 23.
  for (int i = 0; i < 8; ++i) console.WriteLine();
}

void LeaveScreen(Console& console) {
  console.SetColours(7, 0, 0);
  console.ClearScreen();
}

void ClearStatusLine(Console& console, const PreparedStrings& strings) { console.Write(strings.clear_status_line); }

void WriteStatus(Console& console, const PreparedStrings& strings, std::string_view text) {
  ClearStatusLine(console, strings);
  console.Write(text);
}

void Pause(Console& console, Clock& clock, double seconds) {
  const double start = clock.MonotonicSeconds();
  for (;;) {
    if (!console.ReadKey().empty()) return;
    if (clock.MonotonicSeconds() - start >= seconds) return;
    // The wait may end early, so the loop checks again; the fixed deadline keeps extra rounds from
    // lengthening the pause.
    console.WaitUntil(start + seconds);
  }
}

bool IsAnswer(std::string_view answer, char upper) { return answer.size() == 1 && AsciiUpper(answer[0]) == upper; }

}  // namespace korvant
