// The file layer's one error value and its two wordings.
#include "platform/status.h"

#include <gtest/gtest.h>

#include <string>

namespace korvant {
namespace {

// Only the in-use kind differs between the two wordings: the advice to try again is added on
// stderr and left off the status line.
TEST(Status, EachKindHasOneStderrLineAndOneStatusLine) {
  struct Case {
    const char* label;
    Status status;
    Status::Kind kind;
    const char* stderr_line;
    const char* status_line;
  };
  const Case cases[] = {
      {"missing", Status::Missing("USR.SCR"), Status::Kind::kMissing, "USR.SCR: No such file or directory",
       "USR.SCR: No such file or directory"},
      {"in use", Status::InUse("KORVANT.DAT"), Status::Kind::kInUse,
       "KORVANT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has ended",
       "KORVANT.DAT: the catalogue is in use (korvant is running on this folder)"},
      {"not a regular file", Status::NotRegular("KORVANT.MAP"), Status::Kind::kNotRegular,
       "KORVANT.MAP: not a regular file (a pipe, a device or a folder)",
       "KORVANT.MAP: not a regular file (a pipe, a device or a folder)"},
      {"too large", Status::TooLarge("QUIKSORT.CMD", "5000 bytes, too long for a command file"),
       Status::Kind::kTooLarge, "QUIKSORT.CMD: 5000 bytes, too long for a command file",
       "QUIKSORT.CMD: 5000 bytes, too long for a command file"},
      {"system", Status::System("SRTDLIST.QP3", "Permission denied"), Status::Kind::kSystem,
       "SRTDLIST.QP3: Permission denied", "SRTDLIST.QP3: Permission denied"},
      {"not synced", Status::NotSynced("out.pdf", "Input/output error"), Status::Kind::kNotSynced,
       "out.pdf: in place, but its folder could not be synced: Input/output error",
       "out.pdf: in place, but its folder could not be synced: Input/output error"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.status.ok()) << c.label;
    EXPECT_EQ(c.kind, c.status.kind()) << c.label;
    EXPECT_EQ(c.stderr_line, c.status.ForStderr()) << c.label;
    // Width 75 cuts nothing here: the longest line, the one for a failed sync, has 73 characters.
    EXPECT_EQ(c.status_line, c.status.ForStatusLine(75)) << c.label;
  }
}

// A default-made Status means success, and both wordings must then be empty, whatever the width.
TEST(Status, DoneIsOkAndSaysNothing) {
  const Status done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(Status::Kind::kOk, done.kind());
  EXPECT_EQ("", done.ForStderr());
  EXPECT_EQ("", done.ForStatusLine(79));
}

// The status line is one line of the screen's code page within its width: a long
// name gives way from its start first, then the words from their end.
TEST(Status, TheStatusLineFitsItsWidth) {
  struct Case {
    const char* label;
    Status status;
    size_t width;
    const char* line;
  };
  // The words are served first and the name gets what is left after ": ". At width 40, the 23
  // characters of "No space left on device" leave 40 - 23 - 2 = 15, so the name becomes "..." and
  // its last 12 characters. At width 26 just 1 is left, too few for the dots and a letter, so name
  // and colon both go. At width 20 the words alone are too long and are cut, here just after a
  // blank.
  const Case cases[] = {
      {"fits", Status::System("LPT1.PRN", "No space left on device"), 79, "LPT1.PRN: No space left on device"},
      {"the name shortened from its start",
       Status::System("/home/someone/reports/2024/LPT1.PRN", "No space left on device"), 40,
       "...024/LPT1.PRN: No space left on device"},
      {"no room for the name", Status::System("/a/long/name/LPT1.PRN", "No space left on device"), 26,
       "No space left on device"},
      {"the words cut at the end", Status::System("F", "a reason far longer than the line can hold"), 20,
       "a reason far longer "},
      {"control characters named, letters in code page 437", Status::System("caf\xc3\xa9\x1b.csv", "Permission denied"),
       79, "caf\x82U+001B.csv: Permission denied"},
      {"up to the first line end", Status::System("F", "first line\nsecond"), 79, "F: first line"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.status.ForStatusLine(c.width)) << c.label;
}

// Only the file name is replaced, so a failure on a temporary file can be reported under the name
// the user knows.
TEST(Status, AFailureSaidOfAnotherFileKeepsItsKindAndWords) {
  const Status said = Status::System("out.pdf.tmp", "File too large").About("out.pdf");
  EXPECT_EQ(Status::Kind::kSystem, said.kind());
  EXPECT_EQ("out.pdf: File too large", said.ForStderr());
}

// A stderr line names the file as it was given: the terminal shows it,
// except its control characters, which the terminal would act on.
TEST(Status, TheStderrLineKeepsTheNameAsGiven) {
  // Here the accented letter stays as its two UTF-8 bytes, while the status line turns it into the
  // single byte 82 hex of code page 437.
  EXPECT_EQ("caf\xc3\xa9.csv: Permission denied", Status::System("caf\xc3\xa9.csv", "Permission denied").ForStderr());
  // U+009B is a control character too, though it takes two bytes in UTF-8. The carriage return is
  // spelled out and the words after it are kept, whereas a status line would stop there. The
  // literal is split before "2J" because the 2 would otherwise be read as part of the hex escape.
  EXPECT_EQ("U+001B]2;titleU+0007U+009B2J.csv: a reasonU+000Dwith a CR", Status::System("\x1b]2;title\x07\xc2\x9b"
                                                                                        "2J.csv",
                                                                                        "a reason\rwith a CR")
                                                                             .ForStderr());
  // A lone E9 byte is not valid UTF-8, so it is shown as the four characters \xE9 instead of being
  // passed on raw.
  EXPECT_EQ("in\\xE9.csv: No such file or directory", Status::Missing("in\xe9.csv").ForStderr());
}

}  // namespace
}  // namespace korvant
