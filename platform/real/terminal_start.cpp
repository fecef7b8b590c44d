#include "platform/real/terminal_start.h"

#include <termios.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/outside_text.h"
#include "platform/real/signals.h"
#include "platform/real/terminal_keys.h"

namespace korvant {

namespace {

[[noreturn]] void CannotUse() {
  const char* term = std::getenv("TERM");
  // The value is the environment's, not ours: never written raw.
  throw std::runtime_error("cannot use the terminal (TERM=" + OutsideText(term ? term : "") + ")");
}

void StartCurses(TerminalState& s) {
  s.curses = newterm(nullptr, stdout, stdin);
  if (s.curses == nullptr) CannotUse();
  set_term(s.curses);
  s.caps = ReadTerminalCaps();
  // A terminal that cannot put the cursor at a row and column (TERM=dumb)
  // would show a blank screen waiting for keys nobody can see.
  if (!s.caps.Has(Cap::kCup)) {
    endwin();
    delscreen(s.curses);
    s.curses = nullptr;
    CannotUse();
  }
  s.keys.table = TerminfoKeyTable();
  cbreak();  // ISIG stays on: Ctrl-C, a kill or a hang-up end the program at a key wait
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  LearnLook(s.caps, s.utf8, has_colors() && start_color() == OK ? COLORS : 0);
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
  const TerminalCaps& caps = s.caps;
  RecordRestoreSequence(caps[Cap::kSgr0] + caps[Cap::kCnorm] + caps[Cap::kRmkx] + caps[Cap::kRmcup]);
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
  s.renderer.cursor_shown = -1;
  s.renderer.drawn = false;
  RestoreArmed(true);
}

}  // namespace korvant
