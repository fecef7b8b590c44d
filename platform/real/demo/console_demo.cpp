// A small program on the real terminal console for the end-to-end tests:
// optionally shows a file through the shell's TYPE and waits for Enter, then
// draws a few code page 437 glyphs in colours and shows every key's codes.
// "q" ends it; "!" aborts and "x" throws an exception nobody catches, to see
// the terminal given back on a crash.
//   console_demo [file]
#include <unistd.h>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/real/real_platform.h"

using namespace korvant;

namespace {

std::string Codes(const std::string& key) {
  std::string text;
  for (unsigned char ch : key) {
    if (!text.empty()) text += ';';
    text += std::to_string(ch);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  TerminalConsole console;
  RealShell shell(console);
  try {
    if (argc > 1) {
      shell.Run(std::string("TYPE ") + argv[1]);
      console.ReadLine("");
    }
    console.FunctionKeysOff();
    console.SetColours(15, 1, 1);
    console.ClearScreen();
    console.Locate(2, 3);
    console.Write("\xC9\xCD\xBB \x04 \xFE demo");  // box corner, diamond, square
    console.SetColours(14, 4);
    console.Locate(4, 3);
    console.Write("yellow on red");
    console.SetColours(15, 1);
    console.Locate(24, 1);
    console.Write("PID " + std::to_string(::getpid()) + " ");
    int count = 0;
    for (;;) {
      std::string key = WaitKey(console);
      ++count;
      console.Locate(6, 3);
      // The mark after the codes shows where they end on a terminal without
      // colours too, where a capture drops trailing blanks.
      console.Write("KEY#" + std::to_string(count) + "=" + Codes(key) + " .      ");
      if (key == "q") break;
      if (key == "!") std::abort();                            // a crash
      if (key == "x") throw std::runtime_error("not caught");  // std::terminate
    }
    console.SetColours(7, 0, 0);
    console.ClearScreen();
  } catch (const TerminationRequested&) {
    return 0;
  }
  return 0;
}
