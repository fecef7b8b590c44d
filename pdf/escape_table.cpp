#include "pdf/escape_table.h"

#include <array>

namespace korvant::pdf {

namespace {

using enum EscapeParameters;

// Sorted by nothing in particular: the table is short and looked up once per
// Esc. Those the layout acts on are marked; the rest are consumed only.
constexpr std::array kEscapes = {
    EscapeSequence{14, kFixed, 0},            // SO: double width for the line
    EscapeSequence{15, kFixed, 0},            // SI: condensed on (acted on)
    EscapeSequence{25, kFixed, 1},            // EM n: cut-sheet feeder
    EscapeSequence{' ', kFixed, 1},           // space between characters
    EscapeSequence{'!', kFixed, 1},           // master select (pitch bits acted on)
    EscapeSequence{'#', kFixed, 0},           // cancel eighth-bit control
    EscapeSequence{'$', kFixed, 2},           // absolute horizontal position
    EscapeSequence{'%', kFixed, 1},           // select user-defined set
    EscapeSequence{'&', kUserCharacters, 0},  // define user characters
    EscapeSequence{'*', kGraphics, 1, true},  // bit image in mode m
    EscapeSequence{'-', kFixed, 1},           // underline
    EscapeSequence{'/', kFixed, 1},           // vertical tab channel
    EscapeSequence{'0', kFixed, 0},           // 1/8 in line spacing (acted on)
    EscapeSequence{'1', kFixed, 0},           // 7/72 in line spacing (acted on)
    EscapeSequence{'2', kFixed, 0},           // 1/6 in line spacing (acted on)
    EscapeSequence{'3', kFixed, 1},           // n/216 in line spacing (acted on)
    EscapeSequence{'4', kFixed, 0},           // italic on
    EscapeSequence{'5', kFixed, 0},           // italic off
    EscapeSequence{'6', kFixed, 0},           // printable codes 128-159
    EscapeSequence{'7', kFixed, 0},           // control codes 128-159
    EscapeSequence{'8', kFixed, 0},           // paper-out detector off
    EscapeSequence{'9', kFixed, 0},           // paper-out detector on
    EscapeSequence{':', kFixed, 3},           // copy ROM characters to RAM
    EscapeSequence{'<', kFixed, 0},           // one line unidirectional
    EscapeSequence{'=', kFixed, 0},           // eighth bit cleared
    EscapeSequence{'>', kFixed, 0},           // eighth bit set
    EscapeSequence{'?', kFixed, 2},           // reassign bit-image mode
    EscapeSequence{'@', kFixed, 0},           // reset (acted on)
    EscapeSequence{'A', kFixed, 1},           // n/72 in line spacing (acted on)
    EscapeSequence{'B', kNulTerminated, 0},   // vertical tab stops
    EscapeSequence{'C', kPageLength, 0},      // page length
    EscapeSequence{'D', kNulTerminated, 0},   // horizontal tab stops
    EscapeSequence{'E', kFixed, 0},           // emphasised on
    EscapeSequence{'F', kFixed, 0},           // emphasised off
    EscapeSequence{'G', kFixed, 0},           // double strike on
    EscapeSequence{'H', kFixed, 0},           // double strike off
    EscapeSequence{'I', kFixed, 1},           // printable codes 0-31 and 128-159
    EscapeSequence{'J', kFixed, 1},           // advance n/216 in (acted on)
    EscapeSequence{'K', kGraphics, 1},        // single-density bit image
    EscapeSequence{'L', kGraphics, 1},        // double-density bit image
    EscapeSequence{'M', kFixed, 0},           // 12 cpi (acted on)
    EscapeSequence{'N', kFixed, 1},           // skip over perforation
    EscapeSequence{'O', kFixed, 0},           // skip over perforation off
    EscapeSequence{'P', kFixed, 0},           // 10 cpi (acted on)
    EscapeSequence{'Q', kFixed, 1},           // right margin
    EscapeSequence{'R', kFixed, 1},           // international character set
    EscapeSequence{'S', kFixed, 1},           // superscript or subscript
    EscapeSequence{'T', kFixed, 0},           // superscript and subscript off
    EscapeSequence{'U', kFixed, 1},           // unidirectional printing
    EscapeSequence{'W', kFixed, 1},           // double width
    EscapeSequence{'Y', kGraphics, 1},        // double-speed bit image
    EscapeSequence{'Z', kGraphics, 1},        // quadruple-density bit image
    EscapeSequence{'\\', kFixed, 2},          // relative horizontal position
    EscapeSequence{'^', kGraphics, 2, true},  // nine-pin bit image
    EscapeSequence{'a', kFixed, 1},           // justification
    EscapeSequence{'b', kNulTerminated, 1},   // channel n, then its tab stops
    EscapeSequence{'e', kFixed, 2},           // tab increment
    EscapeSequence{'f', kFixed, 2},           // horizontal or vertical skip
    EscapeSequence{'g', kFixed, 0},           // 15 cpi
    EscapeSequence{'i', kFixed, 1},           // immediate print
    EscapeSequence{'j', kFixed, 1},           // reverse feed n/216 in
    EscapeSequence{'k', kFixed, 1},           // letter-quality typeface
    EscapeSequence{'l', kFixed, 1},           // left margin (acted on)
    EscapeSequence{'m', kFixed, 1},           // printable codes 128-159 (graphics set)
    EscapeSequence{'p', kFixed, 1},           // proportional spacing
    EscapeSequence{'q', kFixed, 1},           // character style
    EscapeSequence{'r', kFixed, 1},           // ribbon colour
    EscapeSequence{'s', kFixed, 1},           // half speed
    EscapeSequence{'t', kFixed, 1},           // character table
    EscapeSequence{'w', kFixed, 1},           // double height
    EscapeSequence{'x', kFixed, 1},           // draft or letter quality
};

}  // namespace

std::optional<EscapeSequence> FindEscape(uint8_t code) {
  for (const EscapeSequence& e : kEscapes) {
    if (e.code == code) return e;
  }
  return std::nullopt;
}

}  // namespace korvant::pdf
