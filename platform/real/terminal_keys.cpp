#include "platform/real/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/real/terminal_draw.h"
#include "platform/real/terminal_mapping.h"
#include "platform/real/terminal_signals.h"
#include "platform/real/terminal_text.h"

namespace korvant {

namespace {
constexpr int kIdleMilliseconds = 25;
}  // namespace

std::string NextKey(TerminalState& s, const Screen& screen) {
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
        Draw(s, screen, true);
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

void WaitBriefly(bool full_screen) {
  if (full_screen) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int n = ::poll(&p, 1, kIdleMilliseconds);
    // A terminal that is gone cannot give keys any more.
    if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) NoteTerminalGone();
  } else {
    ::poll(nullptr, 0, kIdleMilliseconds);
  }
}

std::string ReadPlainLine(bool utf8) {
  std::string bytes;
  for (;;) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int n = ::poll(&p, 1, 100);
    ThrowIfTerminationRequested();
    if (n <= 0) continue;
    char ch;
    ssize_t got = ::read(STDIN_FILENO, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || ch == '\n') break;  // the end of input ends the line too
    if (ch != '\r') bytes += ch;
  }
  return FromTerminalText(bytes, utf8);
}

}  // namespace korvant
