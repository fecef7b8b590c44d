#include "platform/real/terminal_start.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/real/signals.h"
#include "platform/real/terminal_caps.h"
#include "platform/real/terminal_keys.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

namespace {

[[noreturn]] void CannotUse() {
  const char* term = std::getenv("TERM");
  throw std::runtime_error(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
}

void StartCurses(TerminalState& s) {
  s.curses = newterm(nullptr, stdout, stdin);
  if (s.curses == nullptr) CannotUse();
  set_term(s.curses);
  // A terminal that cannot put the cursor at a row and column (TERM=dumb)
  // would show a blank screen waiting for keys nobody can see.
  char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1) || cup[0] == '\0') {
    endwin();
    delscreen(s.curses);
    s.curses = nullptr;
    CannotUse();
  }
  s.key_table = TerminfoKeyTable();
  cbreak();  // ISIG stays on: Ctrl-C, a kill or a hang-up end the program at a key wait
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    s.colours = COLORS;
  }
  for (int code = 0; code < 256; ++code) {
    wchar_t wc = static_cast<wchar_t>(ShownGlyph(static_cast<uint8_t>(code)));
    s.glyph_ok[code] = s.utf8 && ::wcwidth(wc) == 1;
  }
  // Keys the programs need as characters must have no terminal meaning:
  // Ctrl-S/Ctrl-Q (flow control), and on the BSDs Ctrl-T (status) and
  // Ctrl-Y (delayed suspend).
  termios t;
  if (::tcgetattr(STDIN_FILENO, &t) == 0) {
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
#ifdef VSTATUS
    t.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
#ifdef VDSUSP
    t.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
    t.c_cc[VLNEXT] = _POSIX_VDISABLE;
    // Ctrl-\ is a plain control key to the programs (ignored in a field),
    // not a request to dump core. Ctrl-C stays an interrupt: it ends the
    // program at its next key wait.
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
    def_prog_mode();
  }
  RecordRestoreSequence(Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup"));
}

}  // namespace

void EnterFullScreen(TerminalState& s) {
  if (s.mode == TerminalState::Mode::kFull) return;
  s.resume_full = false;
  std::fflush(stdout);
  if (s.curses == nullptr) StartCurses(s);
  s.mode = TerminalState::Mode::kFull;
  // Curses takes the terminal's program modes and its full screen (or
  // takes them back after a hand-back); its own screen stays empty, the
  // renderer draws over it.
  refresh();
  s.cursor_state = -1;
  s.drawn = false;
  RestoreArmed(true);
}

}  // namespace korvant
