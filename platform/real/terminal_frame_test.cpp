// The renderer's bytes, exactly: for a terminal described by hand (no
// terminal needed), the screen drawn once as it was, then changed, and the
// bytes of the frame that shows the change.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/real/terminal_frame.h"

namespace korvant {
namespace {

// ASCII as itself, and the few line-drawing codes the rows use.
TerminalCaps WithGlyphs(TerminalCaps caps, bool unicode) {
  for (int code = 32; code < 127; ++code)
    caps.glyphs[static_cast<size_t>(code)] = Glyph{static_cast<char32_t>(code), false};
  // In the terminal's own set the horizontal line is the letter q, which shows as a line only
  // between smacs and rmacs; the true marks that.
  caps.glyphs[0xC4] = unicode ? Glyph{U'\u2500', false} : Glyph{U'q', true};
  caps.glyphs[0xCD] = unicode ? Glyph{U'\u2550', false} : Glyph{U'q', true};
  return caps;
}

// As xterm-256color's entry says.
TerminalCaps XtermLike(bool bce, bool rep) {
  TerminalCaps caps;
  // The strings go by position, in the same order for both terminals. setaf gives 30 to 37 below
  // colour 8, 90 to 97 up to 15 and 38;5;n beyond: colour 9 prints 9, then 9 - 8 = 1, so 91.
  caps.codes = {"\x1b[%i%p1%d;%p2%dH",
                "\r",
                "\n",
                "\b",
                "\x1b[H\x1b[2J",
                "\x1b(B\x1b[m",
                "\x1b[1m",
                "\x1b[7m",
                "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
                "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m",
                "\x1b(0",
                "\x1b(B",
                "\x1b[K",
                rep ? "%p1%c\x1b[%p2%{1}%-%db" : "",
                "\x1b[?25l",
                "\x1b[?12l\x1b[?25h",
                "\x1b[?1l\x1b>",
                "\x1b[?1049l\x1b[23;0;0t"};
  // With xenl the wrap after the last column waits for the next character, so Row may write the
  // bottom right cell; with am alone it leaves that cell out.
  caps.am = caps.xenl = true;
  caps.bce = bce;
  caps.colours = 256;
  return WithGlyphs(caps, true);
}

// As screen's entry says (8 colours, no bce, no rep), in a locale without
// UTF-8: line drawing through the terminal's own set.
TerminalCaps ScreenLike() {
  TerminalCaps caps;
  // The reset here ends in \x0f, which is also rmacs: SetPen finds it inside the reset and does
  // not send it a second time.
  caps.codes = {"\x1b[%i%p1%d;%p2%dH",
                "\r",
                "\n",
                "\b",
                "\x1b[H\x1b[J",
                "\x1b[m\x0f",
                "\x1b[1m",
                "\x1b[7m",
                "\x1b[3%p1%dm",
                "\x1b[4%p1%dm",
                "\x0e",
                "\x0f",
                "\x1b[K",
                "",
                "\x1b[?25l",
                "\x1b[34h\x1b[?25h",
                "\x1b[?1l\x1b>",
                "\x1b[?1049l"};
  caps.am = caps.xenl = true;
  caps.colours = 8;
  return WithGlyphs(caps, false);
}

// Control bytes as \e and \xNN, so that a difference can be read.
std::string Visible(const std::string& bytes) {
  std::string out;
  // Unsigned, so that a UTF-8 byte such as 0xE2 prints as two hex digits; a negative char would be
  // widened to eight.
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

using Change = std::function<void(Screen&)>;

// White on black, "Name: " and a blue field of ten at row 1, the cursor at
// the field's start.
void Form(Screen& s) {
  // Set before Clear, which fills the screen with the current colours: the rows below the form are
  // 7 on 0, and the first frame ends with that pen.
  s.SetColours(7, 0);
  s.Clear();
  s.Write("Name: ");
  s.SetColours(15, 1);
  s.Write("          ");
  s.Locate(1, 7);
}

void Text(Screen& s, int row, int col, const std::string& text) {
  s.Locate(row, col);
  s.Write(text);
}

TEST(TerminalFrame, SendsOnlyWhatChanged) {
  struct Row {
    const char* what;
    TerminalCaps caps;
    // Both run on the same screen: after goes on from the cursor and the colours that before left.
    Change before, after;
    std::string bytes;
  } rows[] = {
      {"a typed key's echo in the pen already set", XtermLike(true, true), [](Screen& s) { Text(s, 3, 1, "Choice: "); },
       [](Screen& s) { s.Write("x"); }, "x"},
      {"a typed key's echo in a field of other colours", XtermLike(true, true), Form, [](Screen& s) { s.Write("x"); },
       "\x1b[97m\x1b[44mx"},
      {"a colour change", XtermLike(true, true), Form,
       [](Screen& s) {
         // Only the foreground differs from the pen the first frame ended with, so no background
         // is sent. Colour 12 is bright red, 9 in the terminal's order, hence 91.
         s.SetColours(12, 0);
         Text(s, 1, 1, "Name: ");
       },
       "\x1b[1;1H\x1b[91mName: "},
      {"a colour change that drops bold (8 colours: bright is bold)", ScreenLike(),
       [](Screen& s) {
         s.SetColours(15, 1);
         s.Clear();
         Text(s, 1, 1, "Ready");
       },
       [](Screen& s) {
         // The first frame ended in bold, which SetPen can drop only by the full reset. That loses
         // the colours too, so 37 and 44 are both sent, though the background stays blue.
         s.SetColours(7, 1);
         Text(s, 1, 1, "Ready");
       },
       "\x1b[1;1H\x1b[m\x0f\x1b[37m\x1b[44mReady"},
      {"an erase to the end of the row under bce", XtermLike(true, true),
       [](Screen& s) {
         Text(s, 10, 1, "Remarks: abcdefghijklmnopqrstu");
         s.Locate(10, 10);
       },
       [](Screen& s) {
         // The label takes nine columns, so the 21 letters stand in columns 10 to 30 and the rest
         // is blank already. el leaves the cursor where it is, so no move follows.
         Text(s, 10, 10, std::string(21, ' '));
         s.Locate(10, 10);
       },
       "\x1b[K"},
      // The run takes in the blanks beyond, already shown: one count is shorter.
      {"the same erase without bce, with rep", XtermLike(false, true),
       [](Screen& s) {
         Text(s, 10, 1, "Remarks: abcdefghijklmnopqrstu");
         s.Locate(10, 10);
       },
       [](Screen& s) {
         // The run is 71 cells, columns 10 to 80: one blank written and, as rep's string subtracts
         // one, a count of 70. The cursor ends past the last column and is moved back.
         Text(s, 10, 10, std::string(21, ' '));
         s.Locate(10, 10);
       },
       " \x1b[70b\x1b[10;10H"},
      {"the same erase without bce or rep", XtermLike(false, false),
       [](Screen& s) {
         Text(s, 10, 1, "Remarks: abcdefghijklmnopqrstu");
         s.Locate(10, 10);
       },
       [](Screen& s) {
         Text(s, 10, 10, std::string(21, ' '));
         s.Locate(10, 10);
       },
       std::string(21, ' ') + "\x1b[10;10H"},
      {"a run of one character as rep", XtermLike(true, true), [](Screen&) {},
       [](Screen& s) {
         Text(s, 5, 1, std::string(30, '='));
         s.Locate(1, 1);
       },
       "\x1b[5;1H=\x1b[29b\x1b[1;1H"},
      {"a run written out without rep", XtermLike(true, false), [](Screen&) {},
       [](Screen& s) {
         Text(s, 5, 1, std::string(30, '='));
         s.Locate(1, 1);
       },
       "\x1b[5;1H" + std::string(30, '=') + "\x1b[1;1H"},
      {"no rep for a character of more than one byte", XtermLike(true, true), [](Screen&) {},
       [](Screen& s) {
         Text(s, 5, 1, std::string(3, '\xCD'));
         s.Locate(1, 1);
       },
       "\x1b[5;1H\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90\x1b[1;1H"},
      {"line drawing in the terminal's own set", ScreenLike(), [](Screen&) {},
       [](Screen& s) {
         // The line set goes on once for all three lines and off before the a. The expected string
         // is split there because a and b are hex digits and would run on into the escape.
         Text(s, 5, 1, std::string(3, '\xC4') + "ab");
         s.Locate(1, 1);
       },
       "\x1b[5;1H\x0eqqq\x0f"
       "ab\x1b[1;1H"},
      {"the cursor to a row and column", XtermLike(true, true), [](Screen&) {}, [](Screen& s) { s.Locate(12, 40); },
       "\x1b[12;40H"},
      {"the cursor one column left", XtermLike(true, true), [](Screen& s) { s.Locate(3, 10); },
       [](Screen& s) { s.Locate(3, 9); }, "\b"},
      {"the cursor to the start of the next row", XtermLike(true, true), [](Screen& s) { s.Locate(3, 10); },
       [](Screen& s) { s.Locate(4, 1); }, "\r\n"},
      {"the cursor hidden where it is", XtermLike(true, true), [](Screen& s) { s.Locate(3, 10); },
       [](Screen& s) { s.SetCursorVisible(false); }, "\x1b[?25l"},
      {"nothing changed, nothing sent", XtermLike(true, true), Form, [](Screen&) {}, ""},
  };
  for (const Row& row : rows) {
    Screen screen;
    row.before(screen);
    RendererState state;
    // The bytes of this frame are dropped: it is drawn to fill state with what the terminal shows,
    // which the next frame is compared with.
    Frame(row.caps, state, screen, Screen::kRows, Screen::kCols, true);
    row.after(screen);
    EXPECT_EQ(Visible(row.bytes), Visible(Frame(row.caps, state, screen, Screen::kRows, Screen::kCols, false)))
        << row.what;
  }
}

}  // namespace
}  // namespace korvant
