// What every prompt of both programs is made of: the status line (row 23)
// cleared and written, the pause that holds a message there, and the test
// of a one-letter answer.
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "platform/console.h"
#include "screen/form.h"

namespace korvant {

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
