// The notice box shown once per start of the system: a frame of 39 columns
// at rows 15 to 22, column 20, with six lines of help inside, and the
// "strike any key" line below it. The key that closes it is read by the
// start-up key pause of the main screen.
#pragma once

#include <array>
#include <string>

namespace korvant {

inline constexpr int kNoticeTopRow = 15;
inline constexpr int kNoticeCol = 20;
inline constexpr int kNoticeWidth = 39;

// Rows 15 to 22 of the box, code page 437 bytes, 39 each.
const std::array<std::string, 8>& NoticeBoxRows();

}  // namespace korvant
