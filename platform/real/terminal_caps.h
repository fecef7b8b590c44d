// What the renderer knows of the terminal, read once when curses starts:
// the control sequences it uses, from the terminal's terminfo entry (nothing
// of the terminal console writes an escape sequence of its own making), the
// flags that change how it draws, the number of colours, and how each code
// page 437 code shows. The renderer asks this table, never terminfo, so a
// test can fill one by hand and needs no terminal. Padding requests ($<n>)
// are left out: the terminals this runs on need none. Internal to
// platform/real/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvant {

// The string capabilities used, by their terminfo names.
enum class Cap : uint8_t {
  kCup,    // the cursor to a row and column (two parameters)
  kCr,     // to column 0
  kCud1,   // one row down
  kCub1,   // one column left
  kClear,  // clear the screen, the cursor home
  kSgr0,   // every attribute off
  kBold,
  kRev,
  kSetaf,  // foreground colour (one parameter)
  kSetab,  // background colour (one parameter)
  kSmacs,  // into the line-drawing set
  kRmacs,  // out of it
  kEl,     // erase to the end of the line
  kRep,    // repeat a character (character, count)
  kCivis,  // cursor hidden
  kCnorm,  // cursor shown
  kRmkx,   // keypad out of application mode
  kRmcup,  // leave the full screen
  kCount,
};

// How a code page 437 code shows: a character, of the terminal's
// line-drawing set where `line_set`.
struct Glyph {
  char32_t ch = U' ';
  bool line_set = false;
};

struct TerminalCaps {
  std::array<std::string, static_cast<size_t>(Cap::kCount)> codes;  // "": the terminal has none
  bool am = false;                                                  // writing the last column wraps
  bool xenl = false;                                                // ... only once the next character comes
  bool bce = false;                                                 // erasing fills in the current background colour
  int colours = 0;                                                  // 0: no colour
  std::array<Glyph, 256> glyphs;

  const std::string& operator[](Cap cap) const { return codes[static_cast<size_t>(cap)]; }
  bool Has(Cap cap) const { return !(*this)[cap].empty(); }
  // A capability with its number parameters filled in ("" when it is missing).
  std::string With(Cap cap, int p1, int p2 = 0) const;
};

// A capability's text with its parameters filled in (for a part of one, as
// the repeat capability, whose character is written apart).
std::string WithParameters(const std::string& text, int p1, int p2 = 0);

// The terminal's sequences and flags, from its terminfo entry (curses must
// have set the terminal up); colours and glyphs are left to LearnLook.
TerminalCaps ReadTerminalCaps();
// Once curses knows the colours: their number, and how each code shows (as
// its Unicode glyph where the locale is UTF-8 and it takes one column, else
// as the terminal's line-drawing character or an ASCII stand-in).
void LearnLook(TerminalCaps& caps, bool utf8, int colours);

}  // namespace korvant
