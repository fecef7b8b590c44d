// The top-level loop: the data-entry program and the report program take
// turns until one of them ends the whole program. A hand-over is a return
// to this loop, never a nested call, so a long session keeps a flat stack.
#pragma once

#include <string>

#include "platform/platform.h"

namespace korvant {

struct RunOutcome {
  int exit_status = 0;
  std::string message;  // for the plain terminal after the screen is given back
};

RunOutcome RunCatalogue(Platform& platform);

}  // namespace korvant
