/*
 * Checks the exact path strings and their order; no such files need to exist.
 */
#include "platform/shipped.h"

#include <gtest/gtest.h>

namespace korvant {
namespace {

TEST(Shipped, FoldersComeFromTheProgramsOwnPath) {
  EXPECT_EQ((std::vector<std::string>{"/opt/k/bin/../libexec/korvant", "/opt/k/bin"}),
            ShippedProgramFolders("/opt/k/bin/korvant"));
  // The same rule serves a build folder: the first entry still points at the install layout, and
  // the program's own folder comes second.
  EXPECT_EQ((std::vector<std::string>{"/src/build/../libexec/korvant", "/src/build"}),
            ShippedProgramFolders("/src/build/korvant"));
  EXPECT_EQ((std::vector<std::string>{"/opt/k/bin/../share/korvant/USR.SCR", "/opt/k/bin/../data/USR.SCR"}),
            ShippedDataFiles("/opt/k/bin/korvant", "USR.SCR"));
}

TEST(Shipped, AProgramOfUnknownPlaceHasNothingShipped) {
  for (const char* program : {"", "korvant"}) {
    EXPECT_TRUE(ShippedProgramFolders(program).empty()) << program;
    EXPECT_TRUE(ShippedDataFiles(program, "USR.SCR").empty()) << program;
  }
  // A program in the root does have a folder, though the text before its slash is empty, so it
  // must not be treated like "korvant".
  EXPECT_EQ((std::vector<std::string>{"/../libexec/korvant", "/"}), ShippedProgramFolders("/korvant"));
}

}  // namespace
}  // namespace korvant
