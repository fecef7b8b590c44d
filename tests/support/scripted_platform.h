// The scripted platform bundle every program test starts from. The printer
// is the real one, on a scripted target that captures its bytes.
#pragma once

#include "platform/files_memory.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/scripted.h"
#include "platform/scripted_target.h"

namespace korvant::testing {

struct ScriptedPlatform {
  ScriptedClock clock;
  ScriptedConsole console{clock};
  ScriptedTarget target{clock};
  Printer printer{clock, target};
  MemoryFiles files;
  ScriptedShell shell{console, files};
  Platform platform{console, clock, printer, shell, files};
};

}  // namespace korvant::testing
