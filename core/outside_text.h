// Text that comes from outside the program, as a message may quote it: a
// file's contents (a CSV header cell), a file name, what another program
// wrote to its error output, the system's words. Such text may hold control
// characters that a terminal acts on (ESC sequences that set the window's
// title or clear the screen, a C1 CSI), so it is never written raw: every
// control character is shown as its code point in the U+XXXX form, every
// byte that is not UTF-8 as \xHH. One rule for standard error and for the
// screen's status line.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

// "U+0009", "U+20AC", "U+1F600": at least four hex digits.
std::string CodePointName(char32_t cp);

// C0 (U+0000 to U+001F), DEL (U+007F) and C1 (U+0080 to U+009F).
constexpr bool IsControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// For a line of standard error (UTF-8): other characters as they are.
// Its result is printable ASCII and UTF-8 without controls, so it can be
// shown again unchanged.
std::string OutsideText(std::string_view text);

// For the 80 x 25 screen, one code page 437 byte a cell: printable ASCII as
// it is, a character the code page has among its codes 128 to 255 as that
// code; every other character, those the code page shows for its control
// codes included (the screen would act on some), in the U+XXXX form.
std::string OutsideTextOnScreen(std::string_view text);

}  // namespace korvant
