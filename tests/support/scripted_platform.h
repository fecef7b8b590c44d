// The scripted platform bundle every program test starts from.
#pragma once

#include "console/files_memory.h"
#include "console/platform.h"
#include "console/scripted.h"

namespace korvant::testing {

struct ScriptedPlatform {
  ScriptedClock clock;
  ScriptedConsole console{clock};
  ScriptedPrinter printer;
  MemoryFiles files;
  ScriptedShell shell{console, files};
  Platform platform{console, clock, printer, shell, files};
};

}  // namespace korvant::testing
