// korvant init on files in memory: what it makes, what it keeps, what it says.
#include "commands/init.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/files_memory.h"
#include "tests/support/command_run.h"

namespace korvant {
namespace {

// The text ends in CR LF and the byte 0x1A, and the tests compare it whole, so a copy that dropped
// or translated any of these bytes would fail.
const std::string kShipped = "Welcome to the catalogue\r\n\x1a";
// The ".." stays in the path because that is how the place is spelled when derived from the
// program /opt/k/bin/korvant; the expected error lines show it in the same form.
const std::string kInstalled = "/opt/k/bin/../share/korvant/USR.SCR";

using testing::Ran;

// `program` is the path korvant is taken to run from. RunInit derives the places of the shipped
// text from it, so a test picks what is found by changing this path.
Ran Init(MemoryFiles& files, const std::string& folder, const std::string& program = "/opt/k/bin/korvant") {
  return testing::RunOn(
      files, [&](CommandEnv& env) { return RunInit(env, folder); }, "", program);
}

TEST(Init, MakesTheFolderReadyAndSaysWhatItDid) {
  struct Case {
    const char* label;
    std::string folder;
    bool folder_there;
    std::string expected_out;
    std::string copy;  // where the start-up text lands
  };
  // "cat/" lands at cat/USR.SCR because RunInit adds a slash only where the name does not end in
  // one. In the last case the escape byte 0x1B is shown as U+001B on output, while the folder
  // itself keeps the raw byte in its name.
  const Case cases[] = {
      {"a new folder", "cat", false, "created cat\ncopied USR.SCR\n", "cat/USR.SCR"},
      {"a new folder named with a slash", "cat/", false, "created cat/\ncopied USR.SCR\n", "cat/USR.SCR"},
      {"an empty folder", "/home/u/cat", true, "copied USR.SCR\n", "/home/u/cat/USR.SCR"},
      {"the current folder", "", true, "copied USR.SCR\n", "USR.SCR"},
      {"a name holding control characters, shown by name", "cat\x1b[2J", false,
       "created catU+001B[2J\ncopied USR.SCR\n", "cat\x1b[2J/USR.SCR"},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    files.SetBytes(kInstalled, kShipped);
    if (c.folder_there) files.MakeFolder(c.folder);
    Ran ran = Init(files, c.folder);
    EXPECT_EQ(0, ran.status) << c.label;
    EXPECT_EQ(c.expected_out, ran.out) << c.label;
    EXPECT_EQ("", ran.err) << c.label;
    EXPECT_EQ(kShipped, files.Bytes(c.copy)) << c.label;
    // The current folder is given as "", which is no name to look up.
    if (!c.folder.empty()) {
      EXPECT_TRUE(files.HasFolder(c.folder)) << c.label;
    }
  }
}

TEST(Init, NeverOverwritesAStartUpTextTheFolderHas) {
  // The literal is split after \x1a because a hex escape takes in every hex digit that follows,
  // and the "a" of "after" is one.
  const std::string own =
      "My own start-up text, edited\r\n\x1a"
      "after the end";
  for (const std::string& folder : {std::string("cat"), std::string()}) {
    MemoryFiles files;
    files.SetBytes(kInstalled, kShipped);
    const std::string target = folder.empty() ? "USR.SCR" : folder + "/USR.SCR";
    if (!folder.empty()) files.MakeFolder(folder);
    files.SetBytes(target, own);
    files.SetBytes(folder.empty() ? "KORVANT.DAT" : folder + "/KORVANT.DAT", "records");
    // The second round shows that keeping the file left nothing behind that changes the next
    // answer.
    for (int time = 1; time <= 2; ++time) {
      Ran ran = Init(files, folder);
      EXPECT_EQ(0, ran.status) << folder;
      EXPECT_EQ("kept USR.SCR\n", ran.out) << folder;
      EXPECT_EQ(own, files.Bytes(target)) << folder;
    }
    EXPECT_EQ("records", files.Bytes(folder.empty() ? "KORVANT.DAT" : folder + "/KORVANT.DAT"));
    // A USR.SCR already there makes RunInit skip both reading the shipped text and PlaceText, so
    // not even a temporary is written. The files staged through SetBytes do not count as writes.
    EXPECT_EQ(0, files.WriteCount()) << "nothing written at all";
  }
  // A second init of a folder it set up keeps what the first one copied.
  MemoryFiles files;
  files.SetBytes(kInstalled, kShipped);
  EXPECT_EQ("created cat\ncopied USR.SCR\n", Init(files, "cat").out);
  // The bytes are changed between the two runs, since a second copy of the same text could not be
  // told from a kept one.
  files.SetBytes("cat/USR.SCR", "changed since");
  EXPECT_EQ("kept USR.SCR\n", Init(files, "cat").out);
  EXPECT_EQ("changed since", files.Bytes("cat/USR.SCR"));
}

// From /src/build/korvant the share folder is looked at first and ../data after it. The first half
// has only the second place filled; the second half fills both, and the search stops at the first
// regular file.
TEST(Init, TheStartUpTextComesFromTheInstallElseTheCheckout) {
  MemoryFiles files;
  files.SetBytes("/src/build/../data/USR.SCR", "from the checkout");
  EXPECT_EQ("copied USR.SCR\n", Init(files, "", "/src/build/korvant").out);
  EXPECT_EQ("from the checkout", files.Bytes("USR.SCR"));

  MemoryFiles both;
  both.SetBytes("/src/build/../share/korvant/USR.SCR", "installed");
  both.SetBytes("/src/build/../data/USR.SCR", "from the checkout");
  EXPECT_EQ("copied USR.SCR\n", Init(both, "", "/src/build/korvant").out);
  EXPECT_EQ("installed", both.Bytes("USR.SCR"));
}

TEST(Init, AFolderThatCannotBeMadeReadyIsStatusOne) {
  struct Case {
    const char* label;
    std::string program;
    std::function<void(MemoryFiles&)> stage;
    std::string expected_err;
    std::string expected_out;
  };
  // Each case stops RunInit at a different step: the check of what DIR is, the writing of the
  // temporary, the reading of the shipped text, and the search for it.
  const Case cases[] = {
      {"a file named DIR", "/opt/k/bin/korvant", [](MemoryFiles& f) { f.SetBytes("cat", "a file"); },
       "korvant: cat: not a folder\n", ""},
      {"a start-up text that cannot be made", "/opt/k/bin/korvant",
       [](MemoryFiles& f) {
         // The folder is made beforehand so that no "created" line is printed. The open that fails
         // is that of the temporary, yet the message names cat/USR.SCR, because PlaceText words
         // the failure about the target.
         f.MakeFolder("cat");
         f.FailOpen("cat/USR.SCR.tmp", "Read-only file system");
       },
       "korvant: cat/USR.SCR: Read-only file system\n", ""},
      {"a shipped text that cannot be read", "/opt/k/bin/korvant",
       [](MemoryFiles& f) { f.FailOpen(kInstalled, "Permission denied"); },
       "korvant: /opt/k/bin/../share/korvant/USR.SCR: Permission denied\n", ""},
      {"no start-up text ships", "/elsewhere/korvant", [](MemoryFiles&) {},
       "korvant: no start-up text ships with this korvant (looked for "
       "/elsewhere/../share/korvant/USR.SCR)\n",
       ""},
  };
  for (const Case& c : cases) {
    MemoryFiles files;
    // The installed text is staged for the last case too; it is not found there because the
    // program's path leads elsewhere.
    files.SetBytes(kInstalled, kShipped);
    c.stage(files);
    Ran ran = Init(files, "cat", c.program);
    EXPECT_EQ(1, ran.status) << c.label;
    EXPECT_EQ(c.expected_err, ran.err) << c.label;
    EXPECT_EQ(c.expected_out, ran.out) << c.label;
    EXPECT_FALSE(files.Has("cat/USR.SCR")) << c.label;
  }
}

// Without a start-up text to copy, nothing is made: no folder for nothing.
TEST(Init, WithoutAStartUpTextToCopyNoFolderIsMade) {
  // With true the text is in its place but opening it fails; with false the program's path leads
  // to no text at all. Both must end before MakeReadyFolder is reached.
  for (const bool readable : {false, true}) {
    MemoryFiles files;
    if (readable) {
      files.SetBytes(kInstalled, kShipped);
      files.FailOpen(kInstalled, "Permission denied");
    }
    Ran ran = Init(files, "cat", readable ? "/opt/k/bin/korvant" : "/elsewhere/korvant");
    EXPECT_EQ(1, ran.status);
    EXPECT_EQ("", ran.out);
    EXPECT_FALSE(files.HasFolder("cat")) << ran.err;
    EXPECT_EQ(0, files.WriteCount());
  }
}

// The start-up text is written under a temporary name and linked into
// place: an init stopped anywhere (killed, or by a power cut) leaves no
// USR.SCR or the whole one, never an empty one; the next init makes it
// whole and leaves no temporary.
TEST(Init, AStoppedInitLeavesNoPartStartUpText) {
  for (const auto kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
    for (const bool at_rename : {false, true}) {
      // `n` moves the stop one write or rename further each round, until an init runs to its end.
      for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(std::string(kind == MemoryFiles::Crash::kPowerCut ? "power cut" : "killed") +
                     (at_rename ? " just after rename " : " at write ") + std::to_string(n));
        MemoryFiles files;
        files.SetBytes(kInstalled, kShipped);
        files.MakeFolder("cat");
        if (at_rename)
          files.CrashJustAfterRename(n, kind);
        else
          files.CrashAfterWrites(n, kind);
        bool stopped = false;
        // RunInit catches only FileError, so the simulated stop has to be caught here.
        try {
          Init(files, "cat");
        } catch (const SimulatedCrash&) {
          stopped = true;
        }
        // -1 turns both stops off, so that the init below can run to its end.
        files.CrashAfterWrites(-1);
        files.CrashJustAfterRename(-1);
        if (files.Has("cat/USR.SCR")) {
          EXPECT_EQ(kShipped, files.Bytes("cat/USR.SCR"));
        }
        // If the stop came before the link, this run copies the text afresh; if it came after, the
        // run keeps USR.SCR and removes the temporary beside it.
        const Ran again = Init(files, "cat");
        EXPECT_EQ(0, again.status) << again.err;
        EXPECT_EQ(kShipped, files.Bytes("cat/USR.SCR"));
        std::vector<std::string> names;
        ASSERT_TRUE(files.ListFolder("cat", names).ok());
        // The whole listing is compared, so a leftover cat/USR.SCR.tmp would fail here.
        EXPECT_EQ(std::vector<std::string>{"USR.SCR"}, names);
        // No stop was met, so this `n` lies past the last write or rename and a larger one would
        // only repeat the same run.
        if (!stopped) break;
      }
    }
  }
}

}  // namespace
}  // namespace korvant
