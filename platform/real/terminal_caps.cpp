#include "platform/real/terminal_caps.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace korvant {

namespace {

const char* Raw(const char* name) {
  const char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return nullptr;
  return cap;
}

std::string WithoutPadding(const char* cap) {
  std::string out;
  if (cap == nullptr) return out;
  for (const char* p = cap; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {  // a padding request, not for the terminal
      const char* end = p;
      while (*end && *end != '>') ++end;
      if (*end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace

std::string Capability(const char* name) { return WithoutPadding(Raw(name)); }

std::string Capability(const char* name, int p1, int p2) {
  const char* cap = Raw(name);
  if (cap == nullptr) return {};
  return WithoutPadding(tiparm(cap, p1, p2));
}

std::string WithParameters(const std::string& text, int p1, int p2) {
  return WithoutPadding(tiparm(text.c_str(), p1, p2));
}

bool HasFlag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

}  // namespace korvant
