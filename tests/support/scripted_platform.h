// The scripted platform bundle every program test starts from.
#pragma once

#include "platform/files_memory.h"
#include "platform/platform.h"
#include "platform/scripted.h"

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
