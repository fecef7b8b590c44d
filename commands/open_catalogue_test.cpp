// A catalogue file that cannot be opened is said in one line, the same line
// whichever command met it: the file layer's words, no prefix of its own.
#include "commands/open_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "commands/check.h"
#include "commands/export.h"
#include "commands/import.h"
#include "platform/files_memory.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"

namespace korvant::testing {
namespace {

// These wrappers give the three commands one signature, so that the test can run them from a
// single table.
int ExportCommand(CommandEnv& env) { return RunExport(env, {}); }
int CheckCommand(CommandEnv& env) { return RunCheck(env); }
int ImportCommand(CommandEnv& env) {
  ImportOptions options;
  options.file = "in.csv";
  // The input file is opened before RunImport, which takes it already open.
  ImportInput input = OpenImportInput(env, options.file);
  return RunImport(env, options, input);
}

TEST(OpenRefusal, EveryCommandSaysTheFileAndTheFileLayersWords) {
  struct Case {
    const char* label;
    std::function<void(MemoryFiles&)> damage;
    const char* err;
  };
  // No map file is staged, so the first case puts a folder where nothing was. FailOpen without
  // words of its own gives "Permission denied".
  const Case cases[] = {
      {"a folder in place of the map file", [](MemoryFiles& f) { f.MakeFolder("KORVANT.MAP"); },
       "korvant: KORVANT.MAP: not a regular file (a pipe, a device or a folder)\n"},
      {"an index file that cannot be opened", [](MemoryFiles& f) { f.FailOpen("KORVANT.ISI"); },
       "korvant: KORVANT.ISI: Permission denied\n"},
      {"a data file that cannot be opened", [](MemoryFiles& f) { f.FailOpen("KORVANT.DAT"); },
       "korvant: KORVANT.DAT: Permission denied\n"},
  };
  const std::pair<const char*, std::function<int(CommandEnv&)>> commands[] = {
      {"export", ExportCommand}, {"check", CheckCommand}, {"import", ImportCommand}};
  for (const Case& c : cases) {
    for (const auto& [name, command] : commands) {
      // Each pair of damage and command gets fresh files, so nothing one command does can reach
      // the next.
      MemoryFiles files;
      files.SetBytes("KORVANT.DAT", RecordBytes("Alpha"));
      files.SetBytes("KORVANT.ISI", NodeBytes(0, 0, "Alpha"));
      // The CSV is sound, with the one column a record needs, so that the refusal import gives
      // comes from the catalogue and not from its input.
      files.SetBytes("in.csv", "Program\nBeta\n");
      // The damage comes last, on top of files that are already in place.
      c.damage(files);
      const Ran ran = RunOn(files, command);
      EXPECT_EQ(2, ran.status) << c.label << ", " << name;
      EXPECT_EQ(c.err, ran.err) << c.label << ", " << name;
      EXPECT_EQ("", ran.out) << c.label << ", " << name;
    }
  }
}

}  // namespace
}  // namespace korvant::testing
