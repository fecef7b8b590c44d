#include "platform/real/terminal_keys.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

#include "platform/keys.h"
#include "platform/real/monotonic.h"
#include "platform/real/signals.h"
#include "platform/real/terminal_draw.h"
#include "platform/real/terminal_text.h"

namespace korvant {

namespace {

// How long the rest of a key may take after its Esc. Much shorter splits
// arrow keys into Esc and text under load.
constexpr double kEscDelaySeconds = 0.025;

// Takes whatever the terminal has ready, without waiting.
void ReadReady(KeyState& keys) {
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    if ((p.revents & POLLIN) == 0) {
      // A terminal that is gone cannot give keys any more.
      if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) NoteTerminalGone();
      return;
    }
    char buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0 || errno != EAGAIN) NoteTerminalGone();
      return;
    }
    keys.pending.append(buf, static_cast<size_t>(n));
    if (static_cast<size_t>(n) < sizeof buf) return;
  }
}

// Curses learns the new size from the terminal itself.
void ApplyResize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resize_term(ws.ws_row, ws.ws_col);
  }
}

void AddCapability(KeyTable& table, const char* name, const std::string& key) {
  char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<char*>(-1) || cap[0] != '\x1b' || cap[1] == '\0') return;
  table[cap] = key;
}

}  // namespace

KeyTable TerminfoKeyTable() {
  using namespace keys;
  KeyTable table;
  // The cursor keys in cursor and application mode, and F1 to F4 as the
  // VT100's PF keys, for terminals (and terminal emulators in between, as
  // tmux) that send them whatever the entry says.
  const std::pair<char, unsigned char> kCursor[] = {{'A', kUp},   {'B', kDown}, {'C', kRight},
                                                    {'D', kLeft}, {'H', kHome}, {'F', kEnd}};
  for (auto [final, code] : kCursor) {
    table[std::string("\x1b[") + final] = Scan(code);
    table[std::string("\x1bO") + final] = Scan(code);
  }
  for (char final : {'P', 'Q', 'R', 'S'})
    table[std::string("\x1bO") + final] = Scan(static_cast<unsigned char>(kF1 + (final - 'P')));
  const std::pair<const char*, std::string> kCapabilities[] = {
      {"kcuu1", Scan(kUp)},   {"kcud1", Scan(kDown)}, {"kcub1", Scan(kLeft)}, {"kcuf1", Scan(kRight)},
      {"khome", Scan(kHome)}, {"kend", Scan(kEnd)},   {"kpp", Scan(kPgUp)},   {"knp", Scan(kPgDn)},
      {"kich1", Scan(kIns)},  {"kdch1", Scan(kDel)},  {"kcbt", Scan(15)},     {"kent", kEnter},
      {"kbs", kBackspace},    {"kf11", Scan(kF11)},   {"kf12", Scan(kF12)},
  };
  for (const auto& [name, key] : kCapabilities) AddCapability(table, name, key);
  for (int n = 1; n <= 10; ++n) {
    AddCapability(table, ("kf" + std::to_string(n)).c_str(), Scan(static_cast<unsigned char>(kF1 + n - 1)));
  }
  // The keypad keys are their characters whatever the entry calls them
  // (vt100's "ka1" is the key marked 1, xterm's the key marked 7).
  for (const auto& [sequence, key] : KeypadKeys()) table[sequence] = key;
  return table;
}

bool WaitForTerminal(bool watch_terminal, std::optional<double> deadline) {
  pollfd p[2] = {{SignalWakeFd(), POLLIN, 0}, {watch_terminal ? STDIN_FILENO : -1, POLLIN, 0}};
  for (;;) {
    timespec limit{};
    timespec* timeout = nullptr;
    if (deadline) {
      double left = *deadline - MonotonicNow();
      if (left <= 0) return false;
      limit.tv_sec = static_cast<time_t>(left);
      limit.tv_nsec = static_cast<long>(std::ceil((left - static_cast<double>(limit.tv_sec)) * 1e9));
      if (limit.tv_nsec >= 1000000000L) {
        ++limit.tv_sec;
        limit.tv_nsec -= 1000000000L;
      }
      timeout = &limit;
    }
    int n = ::ppoll(p, 2, timeout, nullptr);
    if (n < 0 && errno == EINTR) continue;  // its handler wrote the pipe: seen next round
    if (n <= 0) return false;
    if (p[0].revents != 0) {
      ClearSignalWakes();
      return false;
    }
    if ((p[1].revents & POLLIN) != 0) return true;
    if ((p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      NoteTerminalGone();
      return false;
    }
  }
}

TakenKey TakeKey(std::string& pending, const KeyTable& table, bool utf8, bool quiet, bool hidden) {
  while (!pending.empty()) {
    const DecodedKey d = DecodeKey(pending, table, utf8, quiet);
    if (!d.complete) return {"", true};
    pending.erase(0, d.used);
    // A key typed while the screen cannot be seen is dropped: acted on
    // blind, or kept and acted on once the screen is back, it could end the
    // program or answer a question nobody saw.
    if (d.key.empty() || hidden) continue;
    return {d.key, false};
  }
  return {};
}

std::string NextKey(TerminalState& s, const Screen& screen) {
  KeyState& keys = s.keys;
  for (;;) {
    ReadReady(keys);
    // The bytes read so far were typed at the size the screen was last
    // drawn for, which is what the user saw: a resize still pending is
    // taken only after them.
    TakenKey taken = TakeKey(keys.pending, keys.table, s.utf8, false, TooSmall());
    if (taken.partial) {
      // Part of a key: the rest comes within the Esc delay or not at all.
      const double deadline = MonotonicNow() + kEscDelaySeconds;
      bool more = false;
      while (!(more = WaitForTerminal(true, deadline)) && MonotonicNow() < deadline) {
        // A signal cut the wait short: an end signal ends the program here,
        // a resize waits until these bytes are taken.
        ThrowIfTerminationRequested();
      }
      if (more) continue;
      taken = TakeKey(keys.pending, keys.table, s.utf8, true, TooSmall());
    }
    if (!taken.key.empty()) return taken.key;
    if (!keys.pending.empty()) continue;
    if (!TakeResize()) return "";
    ApplyResize();
    Draw(s, screen, true);
  }
}

std::string ReadPlainLine(bool utf8) {
  std::string bytes;
  for (;;) {
    ThrowIfTerminationRequested();
    if (!WaitForTerminal(true, std::nullopt)) continue;
    char ch;
    ssize_t got = ::read(STDIN_FILENO, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || ch == '\n') break;  // the end of input ends the line too
    if (ch != '\r') bytes += ch;
  }
  return FromTerminalText(bytes, utf8);
}

}  // namespace korvant
