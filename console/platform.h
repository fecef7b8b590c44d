// The outside world as the programs see it: one bundle of references handed
// to each program. app/ builds it from the real backends; tests build it from
// the scripted ones (tests/support/scripted_platform.h).
#pragma once

#include "console/clock.h"
#include "console/console.h"
#include "console/files.h"
#include "console/printer.h"
#include "console/shell.h"

namespace korvant {

struct Platform {
  Console& console;
  Clock& clock;
  Printer& printer;
  Shell& shell;
  Files& files;
};

}  // namespace korvant
