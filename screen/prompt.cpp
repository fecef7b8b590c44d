/*
 * Drives the console it is handed and keeps no state between calls; WriteStatus blanks the line
 * through ClearStatusLine first, so a shorter text leaves no tail of the old one.
 */
#include "screen/prompt.h"

namespace korvant {

void ClearStatusLine(Console& console, const PreparedStrings& strings) {
  console.Write(strings.clear_status_line);
}

void WriteStatus(Console& console, const PreparedStrings& strings, std::string_view text) {
  ClearStatusLine(console, strings);
  console.Write(text);
}

void Pause(Console& console, Clock& clock, double seconds) {
  const double start = clock.MonotonicSeconds();
  for (;;) {
    // The key is polled before the clock, so a key already waiting is consumed even when `seconds`
    // is 0.
    if (!console.ReadKey().empty()) return;
    if (clock.MonotonicSeconds() - start >= seconds) return;
    console.Idle();
  }
}

bool IsAnswer(std::string_view answer, char upper) {
  return answer.size() == 1 && (answer[0] == upper || answer[0] == upper - 'A' + 'a');
}

}  // namespace korvant
