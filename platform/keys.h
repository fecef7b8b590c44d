// Key codes as the programs see them: one character, or two whose first is
// code 0 followed by the PC scan code (arrows, function keys and the like).
// The terminal backend maps what terminals send onto these.
#pragma once

#include <string>

namespace korvant::keys {

inline const std::string kEnter = "\r";
inline const std::string kBackspace = "\b";
inline const std::string kEsc = "\x1b";
inline const std::string kCtrlT = "\x14";

inline std::string Scan(unsigned char code) { return std::string(1, '\0') + static_cast<char>(code); }

// A typed character that cannot be taken: one code page 437 lacks, or one
// whose code there is a control (below 32, or 127). A two-character key
// with a code no PC key has, so that no field types it and no control runs;
// the field line editor refuses it with the error tone.
inline const std::string kRefusedCharacter = Scan(254);

// PC scan codes of the extended keys.
enum ScanCode : unsigned char {
  kF1 = 59,
  kF2 = 60,
  kF3 = 61,
  kF4 = 62,
  kF5 = 63,
  kF6 = 64,
  kF7 = 65,
  kF8 = 66,
  kF9 = 67,
  kF10 = 68,
  kHome = 71,
  kUp = 72,
  kPgUp = 73,
  kLeft = 75,
  kRight = 77,
  kEnd = 79,
  kDown = 80,
  kPgDn = 81,
  kIns = 82,
  kDel = 83,
  kF11 = 133,
  kF12 = 134,
};

}  // namespace korvant::keys
