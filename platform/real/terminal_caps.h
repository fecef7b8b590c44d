// The terminal's own control sequences, from its terminfo entry (through
// curses, which must have set the terminal up): nothing of the terminal
// console writes an escape sequence of its own making. Padding requests
// ($<n>) are left out: the terminals this runs on need none. Internal to
// platform/real/.
#pragma once

#include <string>

namespace korvant {

// A capability without parameters ("" when the terminal has none).
std::string Capability(const char* name);
// A capability with one or two number parameters (cup, setaf, ...).
std::string Capability(const char* name, int p1, int p2 = 0);
// A part of a capability's text with its parameters filled in (for the
// repeat capability, whose character is written apart).
std::string WithParameters(const std::string& text, int p1, int p2 = 0);
// A boolean capability (am, xenl, bce, ...).
bool HasFlag(const char* name);

}  // namespace korvant
