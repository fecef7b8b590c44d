// The printer bytes of a real report, for the README's picture of a PDF
// page: runs the catalogue on the scripted platform, types the sample
// records, goes to the report screen and prints every record (unsorted), and
// writes what the printer received, set-up codes and all, as LPT1.PRN would
// hold it.
// Usage: korvant_report_printout USR.SCR OUTPUT.PRN
#include <cstdio>
#include <string>

#include "app/run.h"
#include "platform/keys.h"
#include "tests/support/scripted_platform.h"
#include "tools/sample_records.h"
#include "tools/tool_files.h"

namespace {

struct Finished {};

}  // namespace

int main(int argc, char** argv) {
  using namespace korvant;
  if (argc != 3) {
    std::fprintf(stderr, "usage: korvant_report_printout USR.SCR OUTPUT.PRN\n");
    return 2;
  }
  std::string start_up;
  if (!tools::ReadFile(argv[1], start_up)) {
    std::fprintf(stderr, "korvant_report_printout: cannot read %s\n", argv[1]);
    return 1;
  }
  testing::ScriptedPlatform p;
  p.files.SetBytes("USR.SCR", start_up);
  auto line = [&p](const std::string& text) {
    p.console.FeedText(text);
    p.console.Feed(keys::kEnter);
  };
  line("");
  p.console.FeedText(" ");
  for (const tools::Record& record : tools::kRecords) {
    line("a");
    for (const std::string& field : record) line(field);
  }
  // Print, the paper prompt, Search, Retrieve all; with no sort program in
  // the folder the report is printed unsorted at once.
  line("p");
  p.console.FeedText(" ");
  line("s");
  line("r");
  const std::string menu = "<S>earch, Sort, <D>ata Entry Screen or <E>nd: ";
  bool failed = false;
  p.console.on_exhausted = [&] {
    if (p.console.Row(23).compare(0, menu.size(), menu) != 0) {
      std::fprintf(stderr, "korvant_report_printout: not back at the report menu; row 23 reads \"%s\"\n",
                   p.console.Row(23).c_str());
      failed = true;
    } else if (!tools::WriteFile(argv[2], p.target.bytes)) {
      std::fprintf(stderr, "korvant_report_printout: cannot write %s\n", argv[2]);
      failed = true;
    } else {
      std::printf("wrote %s\n", argv[2]);
    }
    throw Finished{};
  };
  try {
    RunCatalogue(p.platform);
    std::fprintf(stderr, "korvant_report_printout: the catalogue ended before the report\n");
    return 1;
  } catch (const Finished&) {
  }
  return failed ? 1 : 0;
}
