// The outside world as the programs see it: one bundle of references handed
// to each program. app/ builds it from the real backends; tests build it from
// the scripted ones (tests/support/scripted_platform.h).
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/shell.h"

namespace korvant {

struct Platform {
  Console& console;
  Clock& clock;
  Printer& printer;
  Shell& shell;
  Files& files;
};

}  // namespace korvant
