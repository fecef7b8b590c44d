// Draws the README's pictures from the program itself: runs the catalogue on
// the scripted platform, types what a user types to reach the main screen
// and then a record found by Get, and writes each 80 x 25 screen as SVG.
// Usage: korvant_screenshots USR.SCR OUTPUT_FOLDER
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/keys.h"
#include "tests/support/scripted_platform.h"
#include "tools/sample_records.h"
#include "tools/screen_svg.h"
#include "tools/tool_files.h"

namespace {

using korvant::testing::ScriptedPlatform;
using korvant::tools::kRecords;
using korvant::tools::ReadFile;
using korvant::tools::Record;
using korvant::tools::WriteFile;

struct Shot {
  std::string file;
  std::string title;
  std::string prompt;  // what row 23 begins with on that screen
};

struct Finished {};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvant_screenshots USR.SCR OUTPUT_FOLDER\n");
    return 2;
  }
  std::string start_up;
  if (!ReadFile(argv[1], start_up)) {
    std::fprintf(stderr, "korvant_screenshots: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string folder = argv[2];

  ScriptedPlatform p;
  p.files.SetBytes("USR.SCR", start_up);
  auto line = [&p](const std::string& text) {
    p.console.FeedText(text);
    p.console.Feed(korvant::keys::kEnter);
  };

  // Through the start-up text and the notice box, then the records.
  line("");
  p.console.FeedText(" ");
  for (const Record& record : kRecords) {
    line("a");
    for (const std::string& field : record) line(field);
  }

  // Each time the keys run out the screen is what the user sees then.
  const std::vector<Shot> shots = {
      {"main-screen.svg", "Korvant: the main screen", "<A>dd Record, <G>et Record"},
      {"record.svg", "Korvant: a record found by Get", "<C>hange, <D>elete"},
  };
  const std::vector<std::function<void()>> next_keys = {
      [&] {
        line("g");
        line(kRecords[0][0]);
      },
  };
  size_t taken = 0;
  bool failed = false;
  p.console.on_exhausted = [&] {
    const Shot& shot = shots[taken];
    const std::string path = folder + "/" + shot.file;
    const std::string status_line = p.console.Row(23);
    if (status_line.compare(0, shot.prompt.size(), shot.prompt) != 0) {
      std::fprintf(stderr, "korvant_screenshots: %s: not the screen wanted; row 23 reads \"%s\"\n", shot.file.c_str(),
                   status_line.c_str());
      failed = true;
    } else if (!WriteFile(path, korvant::tools::ScreenToSvg(p.console.screen(), shot.title))) {
      std::fprintf(stderr, "korvant_screenshots: cannot write %s\n", path.c_str());
      failed = true;
    } else {
      std::printf("wrote %s\n", path.c_str());
    }
    if (failed || ++taken == shots.size()) throw Finished{};
    next_keys[taken - 1]();
  };
  try {
    korvant::RunCatalogue(p.platform);
    std::fprintf(stderr, "korvant_screenshots: the catalogue ended before the last picture\n");
    return 1;
  } catch (const Finished&) {
  }
  return failed ? 1 : 0;
}
