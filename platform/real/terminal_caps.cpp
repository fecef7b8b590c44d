/*
 * Turns the current terminal's terminfo entry into a TerminalCaps table, so that drawing code can
 * work from plain strings and flags. ReadTerminalCaps fills in the sequences and flags, and
 * LearnLook then adds the colour count and one glyph per code page 437 code. Both lean on curses'
 * global state, so the terminal must be set up before either runs. Numbers go into a stored
 * sequence later, through With.
 */
#include "platform/real/terminal_caps.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <cwchar>

#include "core/cp437.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

namespace {

// Terminfo's names, in the order of Cap.
constexpr const char* kNames[] = {"cup",   "cr",    "cud1",  "cub1", "clear", "sgr0",  "bold",  "rev",  "setaf",
                                  "setab", "smacs", "rmacs", "el",   "rep",   "civis", "cnorm", "rmkx", "rmcup"};
// Checks the number of names only: a swapped pair still compiles and puts each sequence under the
// other's Cap.
static_assert(std::size(kNames) == static_cast<size_t>(Cap::kCount));

std::string WithoutPadding(const char* cap) {
  std::string out;
  if (cap == nullptr) return out;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {  // a padding request, not for the terminal
      const char* end = p;
      while (*end && *end != '>') ++end;
      if (*end) {
        // Rests on the ">", which the loop's ++p then steps over: "a$<5>b" gives "ab". A "$<" that
        // is never closed is kept as text.
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// tigetflag gives -1 for a name that is no boolean capability and 0 for an absent one; both count
// as false.
bool Flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

// Line drawing in a locale without Unicode: the terminal's own line set,
// as curses learnt it from the entry (ASCII where the entry has none).
// One row per line character.
// clang-format off
chtype LineCharacter(uint8_t code) {
  // Double and mixed lines share the single-line character, so 0xBA shows as 0xB3 does. The ACS_
  // names read a table curses fills at start-up, so they are no compile-time constants.
  switch (code) {
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return ACS_RTEE;
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return ACS_LTEE;
    case 0xC1: case 0xCA: case 0xCF: case 0xD0: return ACS_BTEE;
    case 0xC2: case 0xCB: case 0xD1: case 0xD2: return ACS_TTEE;
    case 0xC5: case 0xCE: case 0xD7: case 0xD8: return ACS_PLUS;
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return ACS_ULCORNER;
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return ACS_URCORNER;
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return ACS_LLCORNER;
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return ACS_LRCORNER;
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    case 0x04: return ACS_DIAMOND;
    case 0xF8: return ACS_DEGREE;
    case 0xF1: return ACS_PLMINUS;
    case 0xF2: return ACS_GEQUAL;
    case 0xF3: return ACS_LEQUAL;
    case 0xE3: return ACS_PI;
    case 0x9C: return ACS_STERLING;
    case 0xF9: case 0xFA: return ACS_BULLET;
    case 0x18: return ACS_UARROW;
    case 0x19: return ACS_DARROW;
    case 0x1A: return ACS_RARROW;
    case 0x1B: return ACS_LARROW;
    default: return static_cast<chtype>(static_cast<unsigned char>(cp437::ToAscii(code)));
  }
}
// clang-format on

}  // namespace

std::string WithParameters(const std::string& text, int p1, int p2) {
  // The result is copied out of tiparm's own buffer, which a later call may overwrite.
  return WithoutPadding(tiparm(text.c_str(), p1, p2));
}

std::string TerminalCaps::With(Cap cap, int p1, int p2) const {
  if (!Has(cap)) return {};
  return WithParameters((*this)[cap], p1, p2);
}

TerminalCaps ReadTerminalCaps() {
  TerminalCaps caps;
  for (size_t i = 0; i < caps.codes.size(); ++i) {
    const char* cap = tigetstr(const_cast<char*>(kNames[i]));
    // Null means absent and -1 not a string capability; either leaves "", which Has reports as
    // missing.
    if (cap != nullptr && cap != reinterpret_cast<const char*>(-1)) caps.codes[i] = WithoutPadding(cap);
  }
  caps.am = Flag("am");
  caps.xenl = Flag("xenl");
  caps.bce = Flag("bce");
  return caps;
}

void LearnLook(TerminalCaps& caps, bool utf8, int colours) {
  caps.colours = colours;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = ShownGlyph(static_cast<uint8_t>(code));
    Glyph& shown = caps.glyphs[static_cast<size_t>(code)];
    // A glyph of another width would shift the rest of its row.
    if (utf8 && ::wcwidth(static_cast<wchar_t>(glyph)) == 1) {
      shown = Glyph{glyph, false};
    } else {
      const chtype ch = LineCharacter(static_cast<uint8_t>(code));
      // Splits curses' packed value: 'q' with A_ALTCHARSET becomes {'q', true}, a plain '+' {'+',
      // false}.
      shown = Glyph{static_cast<char32_t>(ch & A_CHARTEXT), (ch & A_ALTCHARSET) != 0};
    }
  }
}

}  // namespace korvant
