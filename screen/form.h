// The look both programs share: the prepared control strings, the title row
// and the boxed record form on rows 2 to 14, and the status line on row 23;
// and what every prompt is made of: the status line cleared and written, the
// pause that holds a message there, and the test of a one-letter answer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"

namespace korvant {

inline constexpr int kStatusRow = 23;

// Built once at each start of either program.
struct PreparedStrings {
  std::string home;               // character 11
  std::string to_status_line;     // 11 and 22 times 31: row 23, column 1
  std::string blank_line;         // 75 blanks (data entry) or 79 (report)
  std::string clear_status_line;  // to status line + blank line + to status line
  std::string clear_screen;       // 11, 12, 11
  std::string erase_in_place;     // a blank and 29

  static PreparedStrings DataEntry();
  static PreparedStrings Report();
};

// The title literals written after " Date: " and the date text.
inline const std::string kDataEntryTitle = "         KORVANT";
inline const std::string kReportTitle = "        KORVANT PRINT SCREEN";

// Rows 2 to 14 of the box, 75 code page 437 bytes each.
const std::array<std::string, 13>& FormRows();

// Draws the whole form: blue screen, title row, box; the data-entry program
// then switches to 15 on 1 (`data_entry`), the report program keeps 7 on 0.
// Leaves the cursor at row 23, column 1.
void DrawForm(Console& console, const std::string& date_text, const std::string& title, bool data_entry);

// Leaving either program: colours 7 on 0, border 0, screen cleared.
void LeaveScreen(Console& console);

// The status line cleared (each program's width, from its prepared
// strings), then `text` from column 1.
void ClearStatusLine(Console& console, const PreparedStrings& strings);
void WriteStatus(Console& console, const PreparedStrings& strings, std::string_view text);

// Holds the screen for `seconds` or until a key, which it consumes. Measured
// on the monotonic clock: the time of day wraps at midnight, where a pause
// begun just before it would never end.
void Pause(Console& console, Clock& clock, double seconds);

// A one-letter answer, upper or lower case alike ("d" and "D" for 'D').
bool IsAnswer(std::string_view answer, char upper);

}  // namespace korvant
