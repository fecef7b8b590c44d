// The built program quoting text from outside (a file's header cell, a
// file name, the terminal type) on standard error: its control characters
// are shown by name, never written raw to the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/end_to_end_test_support.h"
#include "tests/support/temp_folder.h"

namespace korvant::testing {
namespace {

namespace fs = std::filesystem;

class QuotedTextEndToEnd : public EndToEnd {};

// No byte below 32 but the line ends, no DEL, no C1 control in UTF-8.
bool NothingRaw(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
  }
  return true;
}

TEST_F(QuotedTextEndToEnd, ImportNamesTheControlCharactersOfTheFile) {
  TempFolder::Write(scratch_->path() / "title.csv", "Program,\x1B]2;title\x07\x1B[2J\r\nA,b\r\n");
  TempFolder::Write(scratch_->path() / "csi.csv", "Program,Type\r\nA,x\xC2\x9By\r\n");
  const Ran title = Run(scratch_->path(), "import title.csv --folder " + ShellQuote(folder_.string()));
  EXPECT_EQ(1, title.status);
  EXPECT_EQ(
      "title.csv:1: U+001B]2;titleU+0007U+001B[2J: not a column of the catalogue (the columns are named as korvant "
      "export names them, case included; --map FROM=TO reads a column as one of them, --ignore COLUMN or "
      "--ignore-unknown passes over it)\n"
      "title.csv:1: the columns of the catalogue: Program, Type, Disk #, Location, Date Purchased, Amount ($), Other "
      "Programs on Disk, Commercial, Public Domain, Manual, Protected, Opinion: Outstanding, Opinion: Very Good, "
      "Opinion: Good, Opinion: Fair, Opinion: Poor, Remarks\n"
      "korvant: title.csv: 1 problem (columns not in the catalogue: 1); nothing imported\n",
      title.err);
  const Ran csi = Run(scratch_->path(), "import csi.csv --folder " + ShellQuote(folder_.string()));
  EXPECT_EQ(1, csi.status);
  EXPECT_EQ(
      "csi.csv:2: Type: a control character (U+009B), which no field may hold\n"
      "korvant: csi.csv: 1 problem (control character: 1); nothing imported\n",
      csi.err);
  EXPECT_TRUE(NothingRaw(title.err + csi.err));
}

// The environment of the test's own process, `value` for `name` while it
// lives, given back after.
class SetForAWhile {
 public:
  SetForAWhile(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    ::setenv(name, value.c_str(), 1);
  }
  ~SetForAWhile() { was_ ? ::setenv(name_, was_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> was_;
};

TEST_F(QuotedTextEndToEnd, ATerminalTypeIsQuotedWithItsControlCharactersByName) {
  TempFolder::Write(folder_ / "USR.SCR", "Hello\r\n");
  const SetForAWhile term("TERM", "x\x1B[2J");
  // ncurses keeps what it set up for a terminal type it then refuses: not
  // the program's leak, and under the sanitizers it would end the run.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const SetForAWhile no_leak_check("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
  const Ran ran = Run(folder_, "");
  EXPECT_EQ(1, ran.status);
  const std::string first_line = ran.err.substr(0, ran.err.find('\n') + 1);
  EXPECT_EQ("korvant: cannot use the terminal (TERM=xU+001B[2J)\n", first_line);
}

}  // namespace
}  // namespace korvant::testing
