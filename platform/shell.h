// The command shell: runs a command line and waits for it. "TYPE name" is
// built in (the file shown on the plain terminal as the old shell showed it);
// any other line runs the named program directly, no /bin/sh, found in the
// current folder first, then on PATH, then among the programs that ship with
// korvant, as NAME, NAME.COM or NAME.EXE.
// Implemented by RealShell (shell_real.cpp) and ScriptedShell (tests).
#pragma once

#include <string>
#include <string_view>

namespace korvant {

struct ShellResult {
  bool started = false;  // false: the program was not found or could not start
  int exit_status = 0;   // the program's exit status when it started
  std::string message;   // what went wrong, for the user, when not started
  // What the program wrote to its standard error (the first 4,096 bytes),
  // which goes nowhere else: the caller shows what the user needs.
  std::string error_output;
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual ShellResult Run(std::string_view command_line) = 0;
  // Whether Run(program) would find something to start: the same places in
  // the same order, a candidate that cannot run here passed over.
  virtual bool CanRun(std::string_view program) = 0;
};

// What TYPE shows for a file's bytes: the text up to the first Ctrl-Z (26),
// unchanged; the terminal backend converts code page 437 on output.
std::string TypeText(std::string_view file_bytes);

}  // namespace korvant
