// The terminal console. Invariants:
// - Output only changes screen_; the terminal is drawn from screen_ in
//   ReadKey and Idle, and only when screen_.Version() moved (or after a
//   resize or a hand-back), so a typed character shows before the next poll.
// - While curses owns the terminal, g_restore.active is set and a crash
//   signal writes g_restore.sequence and the saved terminal modes back
//   before the process dies.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cerrno>
#include <deque>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <langinfo.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/real/terminal.h"
#include "platform/real/terminal_mapping.h"

namespace korvant {

namespace {

constexpr int kIdleMilliseconds = 25;
constexpr int kEscDelayMilliseconds = 25;

volatile sig_atomic_t g_termination = 0;

struct RestoreState {
  volatile sig_atomic_t active = 0;
  bool have_modes = false;
  termios modes{};
  char sequence[512] = {};
  size_t sequence_length = 0;
};
RestoreState g_restore;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction g_old_actions[NSIG];

std::terminate_handler g_old_terminate = nullptr;
TerminalConsole* g_console = nullptr;
bool g_atexit_registered = false;

void OnEndSignal(int) { g_termination = 1; }

void OnCrashSignal(int sig, siginfo_t* info, void*) {
  if (g_restore.active) {
    g_restore.active = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore.sequence, g_restore.sequence_length);
    (void)ignored;
    if (g_restore.have_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
  }
  ::sigaction(sig, &g_old_actions[sig], nullptr);
  // A fault repeats by itself when the handler returns; a sent signal is
  // sent again, to be acted on as before.
  bool sent = info == nullptr || info->si_code <= 0 || sig == SIGABRT || sig == SIGQUIT;
  if (sent) ::raise(sig);
}

void OnTerminate() {
  RestoreTerminalNow();
  if (g_old_terminate) g_old_terminate();
  std::abort();
}

void AppendCapability(const char* name) {
  char* cap = ::tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) return;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {  // a padding request, not for the terminal
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    if (g_restore.sequence_length + 1 < sizeof g_restore.sequence) {
      g_restore.sequence[g_restore.sequence_length++] = *p;
    }
  }
}

bool Utf8Locale() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// Line drawing in a locale without Unicode: the terminal's own line set.
chtype LineCharacter(uint8_t code) {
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

void WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string TerminalText(std::string_view bytes, bool utf8) {
  std::string out;
  for (unsigned char ch : bytes) {
    if (utf8) {
      cp437::AppendUtf8(out, ch == 0 ? U' ' : cp437::ToUnicode(ch));
    } else {
      out += cp437::ToAscii(ch);
    }
  }
  return out;
}

// A typed line in the locale's encoding, as code page 437.
std::string FromTerminalText(std::string_view bytes, bool utf8) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 || !utf8) {
      if (b < 0x80) out += static_cast<char>(b);
      ++i;
      continue;
    }
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t cp = b & (0x3F >> extra);
    size_t j = i + 1;
    for (int k = 0; k < extra && j < bytes.size(); ++k, ++j) cp = (cp << 6) | (bytes[j] & 0x3F);
    if (auto code = cp437::FromUnicode(cp)) out += static_cast<char>(*code);
    i = j;
  }
  return out;
}

}  // namespace

struct TerminalState {
  enum class Mode { kPlain, kFull, kSuspended };
  Mode mode = Mode::kPlain;
  bool resume_full = false;  // Suspend left the full screen
  std::deque<std::string> held_keys;  // typed while the terminal was too small
  SCREEN* curses = nullptr;
  bool utf8 = false;
  bool glyph_ok[256] = {};   // shown as its Unicode glyph (one column wide)
  int colours = 0;           // 0: no colour
  int max_pairs = 0;
  std::map<std::pair<int, int>, short> pairs;
  short next_pair = 1;
  uint64_t drawn_version = 0;
  bool drawn = false;
  int cursor_state = -1;
};

TerminalConsole::TerminalConsole() : state_(std::make_unique<TerminalState>()) {
  if (g_console != nullptr) throw std::logic_error("only one terminal console at a time");
  g_console = this;
  std::setlocale(LC_ALL, "");
  state_->utf8 = Utf8Locale();
  if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_restore.modes) == 0) g_restore.have_modes = true;

  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  end.sa_flags = 0;  // no SA_RESTART: a poll or read in progress wakes up
  for (int sig : kEndSignals) ::sigaction(sig, &end, &g_old_actions[sig]);
  struct sigaction crash {};
  crash.sa_sigaction = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO;
  for (int sig : kCrashSignals) ::sigaction(sig, &crash, &g_old_actions[sig]);
  g_old_terminate = std::set_terminate(OnTerminate);
  if (!g_atexit_registered) {
    g_atexit_registered = true;
    std::atexit(RestoreTerminalNow);
  }
}

TerminalConsole::~TerminalConsole() {
  TerminalState& s = *state_;
  if (s.curses != nullptr) {
    if (s.mode == TerminalState::Mode::kFull) {
      wattr_set(stdscr, A_NORMAL, 0, nullptr);
      wbkgdset(stdscr, ' ');
      erase();
      curs_set(1);
      refresh();
      endwin();
      // Leaving the full screen brings back what the terminal showed before
      // it (the start-up text): the program ends on a cleared screen.
      char* clear = tigetstr(const_cast<char*>("clear"));
      if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) putp(clear);
      std::fflush(stdout);
    }
    delscreen(s.curses);
    s.curses = nullptr;
  }
  g_restore.active = 0;
  std::fflush(stdout);
  std::set_terminate(g_old_terminate);
  for (int sig : kEndSignals) ::sigaction(sig, &g_old_actions[sig], nullptr);
  for (int sig : kCrashSignals) ::sigaction(sig, &g_old_actions[sig], nullptr);
  g_console = nullptr;
}

void RestoreTerminalNow() {
  if (g_console != nullptr) g_console->Suspend();
  g_restore.active = 0;
}

namespace {

void CheckTermination() {
  if (g_termination) throw TerminationRequested();
}

short PairFor(TerminalState& s, int fg, int bg) {
  auto key = std::make_pair(fg, bg);
  auto it = s.pairs.find(key);
  if (it != s.pairs.end()) return it->second;
  short pair = 0;  // when the terminal has no pair left: its default colours
  if (s.next_pair < s.max_pairs && init_pair(s.next_pair, static_cast<short>(fg), static_cast<short>(bg)) == OK) {
    pair = s.next_pair++;
  }
  s.pairs.emplace(key, pair);
  return pair;
}

// The curses attributes and colour pair that show a DOS colour pair.
std::pair<attr_t, short> Style(TerminalState& s, int dos_fg, int dos_bg) {
  if (s.colours == 0) {
    attr_t attr = A_NORMAL;
    if ((dos_fg & 8) != 0) attr |= A_BOLD;
    if (dos_bg != 0 && (dos_fg & 7) == 0) attr |= A_REVERSE;
    return {attr, 0};
  }
  TerminalColours t = MapColours(dos_fg, dos_bg, s.colours);
  return {t.bold ? A_BOLD : A_NORMAL, PairFor(s, t.fg, t.bg)};
}

void Put(TerminalState& s, int row0, int col0, uint8_t code, attr_t attr, short pair) {
  if (s.glyph_ok[code]) {
    wchar_t wc[2] = {code == 0 ? L' ' : static_cast<wchar_t>(cp437::ToUnicode(code)), 0};
    cchar_t cc;
    setcchar(&cc, wc, attr, pair, nullptr);
    mvadd_wch(row0, col0, &cc);
  } else {
    wattr_set(stdscr, attr, pair, nullptr);
    mvaddch(row0, col0, LineCharacter(code));
  }
}

}  // namespace

namespace {

void SetCursor(TerminalState& s, int state) {
  if (s.cursor_state != state) {
    curs_set(state);
    s.cursor_state = state;
  }
}

void Draw(TerminalState& s, const Screen& screen, bool force) {
  if (!force && s.drawn && screen.Version() == s.drawn_version) return;
  s.drawn = true;
  s.drawn_version = screen.Version();
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  if (force) clearok(curscr, TRUE);
  if (rows < Screen::kRows || cols < Screen::kCols) {
    // Nothing of the screen is lost: it is drawn again once there is room.
    wattr_set(stdscr, A_NORMAL, 0, nullptr);
    erase();
    char size[64];
    std::snprintf(size, sizeof size, "(it is %d x %d now)", cols, rows);
    mvaddnstr(0, 0, "Please make the terminal at least 80 x 25", cols);
    if (rows > 1) mvaddnstr(1, 0, size, cols);
    SetCursor(s, 0);
    refresh();
    return;
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (int c = 1; c <= Screen::kCols; ++c) {
      const Cell& cell = screen.At(r, c);
      auto [attr, pair] = Style(s, cell.fg, cell.bg);
      Put(s, r - 1, c - 1, cell.ch, attr, pair);
    }
  }
  // The border colour fills whatever the terminal has beyond 80 x 25.
  auto [battr, bpair] = Style(s, 7, screen.Border());
  wattr_set(stdscr, battr, bpair, nullptr);
  for (int r = 0; r < rows; ++r) {
    for (int c = r < Screen::kRows ? Screen::kCols : 0; c < cols; ++c) mvaddch(r, c, ' ');
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  SetCursor(s, screen.CursorVisible() ? 1 : 0);
  move(screen.CursorRow() - 1, screen.CursorCol() - 1);
  refresh();
}

}  // namespace

void TerminalConsole::OnOutput() {
  TerminalState& s = *state_;
  if (s.mode == TerminalState::Mode::kFull) return;
  s.resume_full = false;
  std::fflush(stdout);
  if (s.curses == nullptr) {
    s.curses = newterm(nullptr, stdout, stdin);
    if (s.curses == nullptr) {
      const char* term = std::getenv("TERM");
      throw std::runtime_error(std::string("cannot use the terminal (TERM=") + (term ? term : "") + ")");
    }
    set_term(s.curses);
    set_escdelay(kEscDelayMilliseconds);
    cbreak();  // ISIG stays on: Ctrl-C, a kill or a hang-up end the program at a key wait
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    if (has_colors() && start_color() == OK) {
      s.colours = COLORS;
      s.max_pairs = COLOR_PAIRS;
    }
    for (int code = 0; code < 256; ++code) {
      wchar_t wc = code == 0 ? L' ' : static_cast<wchar_t>(cp437::ToUnicode(static_cast<uint8_t>(code)));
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
    g_restore.sequence_length = 0;
    for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);
  }
  s.mode = TerminalState::Mode::kFull;
  s.cursor_state = -1;
  s.drawn = false;
  g_restore.active = 1;
}

std::string TerminalConsole::ReadKey() {
  CheckTermination();
  OnOutput();  // the first key read takes the full screen
  TerminalState& s = *state_;
  Draw(s, screen_, !s.drawn);
  for (;;) {
    std::string key;
    wint_t wc = 0;
    int rc = get_wch(&wc);
    if (rc == ERR) {
      if (TooSmall() || s.held_keys.empty()) return "";
      key = std::move(s.held_keys.front());
      s.held_keys.pop_front();
      return key;
    }
    if (rc == KEY_CODE_YES) {
      if (wc == KEY_RESIZE) {
        Draw(s, screen_, true);
        continue;
      }
      key = MapCursesKey(static_cast<int>(wc), true);
    } else if (wc < 128) {
      key = MapCursesKey(static_cast<int>(wc), false);
    } else if (auto code = cp437::FromUnicode(static_cast<char32_t>(wc))) {
      key = std::string(1, static_cast<char>(*code));
    }
    if (key.empty()) continue;
    // Keys typed while the screen cannot be seen wait until it can: acting
    // on them blind could end the program or answer a question unseen.
    if (TooSmall() || !s.held_keys.empty()) {
      s.held_keys.push_back(std::move(key));
      continue;
    }
    return key;
  }
}

bool TerminalConsole::TooSmall() const {
  int rows, cols;
  getmaxyx(stdscr, rows, cols);
  return rows < Screen::kRows || cols < Screen::kCols;
}

void TerminalConsole::Idle() {
  CheckTermination();
  TerminalState& s = *state_;
  if (s.mode == TerminalState::Mode::kFull) {
    Draw(s, screen_, !s.drawn);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int n = ::poll(&p, 1, kIdleMilliseconds);
    // A terminal that is gone cannot give keys any more.
    if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) g_termination = 1;
  } else {
    ::poll(nullptr, 0, kIdleMilliseconds);
  }
  CheckTermination();
}

std::string TerminalConsole::ReadLine(std::string_view prompt) {
  TerminalState& s = *state_;
  if (s.mode == TerminalState::Mode::kFull) {
    Write(prompt);
    std::string line;
    for (;;) {
      std::string key = WaitKey(*this);
      if (key == keys::kEnter) break;
      if (key == keys::kBackspace) {
        if (!line.empty()) {
          line.pop_back();
          Write("\x1d \x1d");
        }
      } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32 && line.size() < 255) {
        line += key;
        Write(key);
      }
    }
    screen_.NewLine();
    return line;
  }
  CheckTermination();
  std::fflush(stdout);
  WriteOut(TerminalText(prompt, s.utf8));
  std::string bytes;
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int n = ::poll(&p, 1, 100);
    CheckTermination();
    if (n <= 0) continue;
    char ch;
    ssize_t got = ::read(STDIN_FILENO, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || ch == '\n') break;  // the end of input ends the line too
    if (ch != '\r') bytes += ch;
  }
  return FromTerminalText(bytes, s.utf8);
}

void TerminalConsole::Tone(int, int) { Beep(); }

void TerminalConsole::Beep() {
  if (state_->mode == TerminalState::Mode::kFull) {
    beep();
  } else {
    std::fflush(stdout);
    WriteOut("\a");
  }
}

// A terminal has no function-key legend to hide; F1 to F10 keep their codes
// and the editor ignores them.
void TerminalConsole::FunctionKeysOff() { OnOutput(); }

void TerminalConsole::Suspend() {
  TerminalState& s = *state_;
  if (s.mode != TerminalState::Mode::kFull) return;
  g_restore.active = 0;
  endwin();
  std::fflush(stdout);
  s.mode = TerminalState::Mode::kSuspended;
  s.resume_full = true;
}

void TerminalConsole::SuspendShowingScreen() {
  TerminalState& s = *state_;
  const bool was_full = s.mode == TerminalState::Mode::kFull;
  Suspend();
  if (!was_full) return;
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int fg = -1, bg = -1;
  for (int row = 1; row <= Screen::kRows; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = screen_.At(row, col);
      if (cell.fg != fg || cell.bg != bg) {
        fg = cell.fg;
        bg = cell.bg;
        const int ansi_fg = AnsiColour(fg), ansi_bg = AnsiColour(bg);
        out += "\x1b[" + std::to_string(ansi_fg < 8 ? 30 + ansi_fg : 90 + ansi_fg - 8) + ";" +
               std::to_string(ansi_bg < 8 ? 40 + ansi_bg : 100 + ansi_bg - 8) + "m";
      }
      // The last cell of the last row is left alone: writing it would scroll.
      if (row == Screen::kRows && col == Screen::kCols) break;
      out += TerminalText(std::string_view(reinterpret_cast<const char*>(&cell.ch), 1), s.utf8);
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(screen_.CursorRow()) + ";" + std::to_string(screen_.CursorCol()) + "H";
  WriteOut(out);
}

void TerminalConsole::Resume() {
  TerminalState& s = *state_;
  if (!s.resume_full) return;
  OnOutput();
  Draw(s, screen_, true);
}

}  // namespace korvant
