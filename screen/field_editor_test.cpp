/*
 * Plays keys into the field editor's fresh, edit and report entries through a scripted session and
 * checks the returned text, the cells, the cursor and the sounds. The first two tests type while
 * an entry waits and look at the screen between keys. After them, RunEntry queues the keys first,
 * plays one whole entry and gathers what it left. The mark tests build their own sessions because
 * they need idle polls between keys. The last tests call the numeric checks directly on a scripted
 * console.
 */
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace korvant {
namespace {

using testing::Session;

// Runs one fresh entry of `width` at row 3, column 11 and keeps its result.
struct EditorSession : ::testing::Test {
  Session s;
  std::string result;
  // The entry is still waiting when Start returns, so the lambda takes width by value; the
  // parameter is gone when later keys are handled.
  void StartFresh(int width) {
    s.Start([this, width](Platform& p) {
      p.console.Locate(3, 11);
      FieldEditor editor(p.console);
      result = editor.FreshEntry(width);
    });
  }
};

TEST_F(EditorSession, FreshEntryShowsFillMarksAndEchoes) {
  StartFresh(6);
  EXPECT_EQ(std::string(6, kFillMark), s.Text(3, 11, 6));
  s.Type("ab");
  s.RunUntilWaiting();
  EXPECT_EQ("ab" + std::string(4, kFillMark), s.Text(3, 11, 6));
  // Two characters typed from column 11 leave the cursor on column 13.
  EXPECT_EQ(13, s.CursorCol());
  s.Key(keys::kEnter);
  s.RunUntilWaiting();
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ("ab", result);
}

TEST_F(EditorSession, SeventhKeyInWidthSixSoundsToneAndIsDropped) {
  StartFresh(6);
  s.Type("1234567");
  s.RunUntilWaiting();
  EXPECT_EQ("123456", s.Text(3, 11, 6));
  // Column 17 is the first cell after the field (11 + 6). The refused 7 must not be echoed there,
  // although the cursor stands on it.
  EXPECT_EQ(' ', s.At(3, 17).ch);
  ASSERT_EQ(1u, s.console().Tones().size());
  EXPECT_EQ((ToneRecord{1500, 1}), s.console().Tones()[0]);
  EXPECT_EQ(17, s.CursorCol());
}

}  // namespace
}  // namespace korvant

namespace korvant {
namespace {

using testing::Session;

enum class Member { kFresh, kEdit, kReport };

// One entry of `width` at row 3, column 11, on keys queued before it
// starts; what it returned and left on the screen.
struct EntryRun {
  std::string result;
  std::string cells;  // the field's cells and the one after them
  int tones = 0;
  int beeps = 0;
  int cursor_col = 0;
  bool cursor_visible = true;
  int ctrl_t_calls = 0;
  bool ended = false;
};

// One row of the key table. The expected cells are width + 1 long, because Enter's blank can fall
// on the cell after a full field.
struct EntryCase {
  const char* label;
  Member member;
  int width;
  std::string current;  // edit entry: the field's value; otherwise what the cells show before
  std::vector<std::string> keys;
  std::string result;
  std::string cells;
  int tones = 0;
};

// Plays a complete entry in one go. The keys are queued before the program starts, so they have to
// finish the entry themselves, with Enter or with a backspace on an empty text; otherwise ended is
// false and result stays empty.
EntryRun RunEntry(Member member, int width, const std::string& current, const std::vector<std::string>& keys,
                  const std::string& pattern = "") {
  Session s;
  EntryRun run;
  for (const std::string& k : keys) s.Key(k);
  s.Start([&](Platform& p) {
    p.console.Locate(3, 11);
    // Fresh and report entry take over whatever the cells show, so the old contents are drawn
    // here. Edit entry gets the value as an argument, so any part of it seen afterwards was
    // written by EditEntry itself.
    if (member != Member::kEdit) {
      p.console.Write(current);
      // Writing moved the cursor past the text, and the field begins where the cursor stands.
      p.console.Locate(3, 11);
    }
    FieldEditor editor(p.console);
    editor.SetCtrlT([&] {
      ++run.ctrl_t_calls;
      // Takes the cursor away from the field. If the editor did not put it back, the next echo
      // would land on row 20 and the cells of row 3 would differ.
      p.console.Locate(20, 1);
      p.console.Write("T");
    });
    editor.SetCursorMarkPattern(pattern);
    switch (member) {
      case Member::kFresh:
        run.result = editor.FreshEntry(width);
        break;
      case Member::kEdit:
        run.result = editor.EditEntry(current, width);
        break;
      case Member::kReport:
        run.result = editor.ReportEntry(width);
        break;
    }
  });
  run.ended = s.Ended();
  run.cells = s.Text(3, 11, width + 1);
  run.tones = static_cast<int>(s.console().Tones().size());
  run.beeps = s.console().Beeps();
  run.cursor_col = s.CursorCol();
  run.cursor_visible = s.console().screen().CursorVisible();
  return run;
}

const std::string kEnter = keys::kEnter, kBs = keys::kBackspace, kEsc = keys::kEsc;
std::string Marks(int n) { return std::string(n, kFillMark); }

// Enter writes a blank at the insertion cell. With width 6 and "ab" typed, the letters fill
// columns 11 and 12, the blank covers 13, marks remain on 14 to 16, and column 17 is the untouched
// cell after the field. When the field is full, the blank falls on column 17 instead.
TEST(FieldEditorKeys, EveryRowOfTheKeyTable) {
  const std::string up = keys::Scan(keys::kUp), f1 = keys::Scan(keys::kF1);
  // The length is given because the text begins with a zero byte; built from the bare literal, the
  // string would be empty.
  const std::string refused("\0\xfe", 2);
  // Backspace moves the insertion cell one to the left. After "abc" the mark goes on column 14,
  // the insertion cell becomes 13, and Enter's blank there covers the c still shown. With no text
  // left to remove, backspace ends the entry and returns "\b", so such rows need no Enter. Report
  // entry puts a blank where fresh entry puts the mark.
  const EntryCase cases[] = {
      // Fresh entry.
      {"enter first", Member::kFresh, 6, "", {kEnter}, "", " " + Marks(5) + " "},
      {"backspace first", Member::kFresh, 6, "", {kBs}, "\b", " " + Marks(5) + " "},
      {"typed then enter", Member::kFresh, 6, "", {"a", "b", kEnter}, "ab", "ab " + Marks(3) + " "},
      // Backspace leaves the character shown; the fill mark goes on the cell it leaves.
      {"backspace in a partial text",
       Member::kFresh,
       6,
       "",
       {"a", "b", "c", kBs, kEnter},
       "ab",
       "ab " + Marks(3) + " "},
      {"backspace then type over", Member::kFresh, 6, "", {"a", "b", kBs, "x", kEnter}, "ax", "ax " + Marks(3) + " "},
      {"backspace to empty then signal", Member::kFresh, 6, "", {"a", kBs, kBs}, "\b", " " + Marks(5) + " "},
      {"backspace on a full field blanks the cell after it",
       Member::kFresh,
       3,
       "",
       {"a", "b", "c", kBs, kEnter},
       "ab",
       "ab  "},
      {"seventh key refused",
       Member::kFresh,
       6,
       "",
       {"1", "2", "3", "4", "5", "6", "7", kEnter},
       "123456",
       "123456 ",
       1},
      {"esc does nothing", Member::kFresh, 6, "", {"a", kEsc, "b", kEnter}, "ab", "ab " + Marks(3) + " "},
      {"other keys ignored",
       Member::kFresh,
       6,
       "",
       {"a", up, f1, "\x7f", "\x01", "\n", "b", kEnter},
       "ab",
       "ab " + Marks(3) + " "},
      {"width one", Member::kFresh, 1, "", {"y", "z", kEnter}, "y", "y ", 1},
      {"width one backspace", Member::kFresh, 1, "", {"y", kBs, kEnter}, "", "  "},
      {"blank is printable", Member::kFresh, 6, "", {" ", " ", kEnter}, "  ", "   " + Marks(3) + " "},
      // Code page 437's letters and signs beyond ASCII are typed as any
      // letter is, one cell each; a refused character sounds the tone.
      {"letters beyond ascii",
       Member::kFresh,
       6,
       "",
       {"\x82", "\x81", "\xab", "\xce", "\x9c", "\xe9", kEnter},
       "\x82\x81\xab\xce\x9c\xe9",
       "\x82\x81\xab\xce\x9c\xe9 "},
      {"backspace removes one letter beyond ascii",
       Member::kFresh,
       6,
       "",
       {"C", "\x82", kBs, "e", kEnter},
       "Ce",
       "Ce " + Marks(3) + " "},
      {"refused character", Member::kFresh, 6, "", {"a", refused, "b", kEnter}, "ab", "ab " + Marks(3) + " ", 1},
      {"refused character at a full field", Member::kFresh, 1, "", {"a", refused, kEnter}, "a", "a ", 1},
      {"refused characters one tone each",
       Member::kFresh,
       6,
       "",
       {refused, refused, "x", kEnter},
       "x",
       "x " + Marks(4) + " ",
       2},
      // Edit entry, the field holding "abc" and three blanks.
      {"edit enter first keeps the value", Member::kEdit, 6, "abc   ", {kEnter}, "abc   ", " bc    "},
      {"edit backspace first", Member::kEdit, 6, "abc   ", {kBs}, "\b", " " + Marks(5) + " "},
      {"edit printable first starts anew", Member::kEdit, 6, "abc   ", {"x", kEnter}, "x", "x " + Marks(4) + " "},
      {"edit esc first clears", Member::kEdit, 6, "abc   ", {kEsc, kEnter}, "", " " + Marks(5) + " "},
      {"edit arrow first clears", Member::kEdit, 6, "abc   ", {up, kEnter}, "", " " + Marks(5) + " "},
      {"edit letter beyond ascii first starts anew",
       Member::kEdit,
       6,
       "abc   ",
       {"\x82", kEnter},
       "\x82",
       "\x82 " + Marks(4) + " "},
      {"edit refused first clears with the tone",
       Member::kEdit,
       6,
       "abc   ",
       {refused, kEnter},
       "",
       " " + Marks(5) + " ",
       1},
      {"edit of blanks is a fresh entry", Member::kEdit, 6, "      ", {kEnter}, "", " " + Marks(5) + " "},
      {"edit full value, enter", Member::kEdit, 3, "xyz", {kEnter}, "xyz", " yz "},
      // Report entry: nothing printed on entry, blanks for backspace.
      {"report nothing printed", Member::kReport, 6, "......", {kEnter}, "", " ..... "},
      {"report backspace empty prints nothing", Member::kReport, 6, "......", {kBs}, "\b", "...... "},
      {"report backspace blank", Member::kReport, 6, "......", {"a", "b", kBs, kEnter}, "a", "a  ... "},
      {"report full tone", Member::kReport, 2, "", {"a", "b", "c", kEnter}, "ab", "ab ", 1},
      {"report esc", Member::kReport, 6, "", {kEsc, "q", kEnter}, "q", "q      "},
      {"report letters beyond ascii",
       Member::kReport,
       6,
       "",
       {"\x9c", "5", kEnter},
       "\x9c"
       "5",
       "\x9c"
       "5     "},
      {"report refused character", Member::kReport, 6, "", {refused, "q", kEnter}, "q", "q      ", 1},
  };
  for (const EntryCase& c : cases) {
    EntryRun run = RunEntry(c.member, c.width, c.current, c.keys);
    // Stops the whole table if an entry is still waiting, since its result and cells would then
    // mean nothing.
    ASSERT_TRUE(run.ended) << c.label;
    EXPECT_EQ(c.result, run.result) << c.label;
    EXPECT_EQ(c.cells, run.cells) << c.label;
    EXPECT_EQ(c.tones, run.tones) << c.label;
    EXPECT_EQ(0, run.beeps) << c.label;
  }
}

TEST(FieldEditorKeys, CtrlTRunsTheStatisticsAndPutsTheCursorBack) {
  EntryRun fresh = RunEntry(Member::kFresh, 6, "", {"a", keys::kCtrlT, "b", kEnter});
  EXPECT_EQ(1, fresh.ctrl_t_calls);
  EXPECT_EQ("ab", fresh.result);
  EXPECT_EQ("ab " + Marks(3) + " ", fresh.cells);

  EntryRun edit = RunEntry(Member::kEdit, 6, "abc   ", {keys::kCtrlT, "z", kEnter});
  EXPECT_EQ(1, edit.ctrl_t_calls);
  EXPECT_EQ("z", edit.result);  // the field was cleared first
  EXPECT_EQ("z " + Marks(4) + " ", edit.cells);

  // Report entry does not call the handler, although RunEntry has set one, and goes on to the next
  // key.
  EntryRun report = RunEntry(Member::kReport, 6, "", {keys::kCtrlT, "z", kEnter});
  EXPECT_EQ(0, report.ctrl_t_calls);
  EXPECT_EQ("z", report.result);
}

// Enter's blank carries the cursor one cell past the text: 11 + 2 + 1 = 14 for "ab", and 11 + 6 +
// 1 = 18 for a full field. Fresh entry returns with the cursor visible, report entry with it
// hidden.
TEST(FieldEditorKeys, CursorAfterTheEntryAndItsVisibility) {
  EXPECT_EQ(14, RunEntry(Member::kFresh, 6, "", {"a", "b", kEnter}).cursor_col);
  EXPECT_EQ(18, RunEntry(Member::kFresh, 6, "", {"1", "2", "3", "4", "5", "6", kEnter}).cursor_col);
  EXPECT_TRUE(RunEntry(Member::kFresh, 6, "", {kEnter}).cursor_visible);
  EXPECT_FALSE(RunEntry(Member::kReport, 6, "", {kEnter}).cursor_visible);
}

TEST(FieldEditorKeys, CursorMarkIsDrawnOnIdlePolls) {
  // The report program's "_" at the insertion cell, left standing.
  Session s;
  s.Key("a");
  // The second argument is the number of idle polls before the key arrives; the mark is drawn
  // during them.
  s.Key(kEnter, 3);
  std::string result;
  s.Start([&](Platform& p) {
    p.console.Locate(3, 11);
    FieldEditor editor(p.console);
    editor.SetCursorMarkPattern("_");
    result = editor.ReportEntry(4);
  });
  ASSERT_TRUE(s.Ended());
  EXPECT_EQ("a", result);
  // Drawn at mark step 1 on col 12, then Enter's blank over it.
  EXPECT_EQ("a    ", s.Text(3, 11, 5));

  // Here a character follows the mark. The idle poll before b puts the mark on column 12, b is
  // echoed over it, and Enter's blank goes to column 13.
  Session t;
  t.Key("a");
  t.Key("b", 1);
  t.Key(kEnter);
  t.Start([&](Platform& p) {
    p.console.Locate(3, 11);
    FieldEditor editor(p.console);
    editor.SetCursorMarkPattern("_");
    result = editor.ReportEntry(4);
  });
  EXPECT_EQ("ab", result);
  EXPECT_EQ("ab   ", t.Text(3, 11, 5));

  // The data-entry program has no pattern: idle polls draw nothing.
  EntryRun plain = RunEntry(Member::kFresh, 4, "", {"a", kEnter});
  EXPECT_EQ("a " + Marks(2) + " ", plain.cells);
}

TEST(FieldEditorKeys, MarkStandsAtTheInsertionCellWhileWaiting) {
  Session s;
  s.Key("a");
  s.Key("b", 2);  // two idle polls: mark steps 1 and 2
  std::string result;
  s.Start([&](Platform& p) {
    p.console.Locate(3, 11);
    FieldEditor editor(p.console);
    editor.SetCursorMarkPattern("_");
    result = editor.ReportEntry(4);
  });
  // Waiting after "ab": the mark has been drawn on the third cell.
  EXPECT_EQ("ab_ ", s.Text(3, 11, 4));
  // No Enter was queued, so the entry still waits here, and drawing the mark has not moved the
  // cursor off the insertion cell (11 + 2).
  EXPECT_EQ(13, s.CursorCol());
}

// Looks at which characters a text has and where they stand, not at whether it is a number: an
// empty text, a lone minus and a lone point all pass. The minus must be the first character that
// is not a blank, and a second point is refused. The comma and the colon are the ASCII neighbours
// just outside the range from the minus to 9.
TEST(NumericCheck, AcceptedAndRejectedTexts) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"-12.50", true},
      {"12", true},
      {"1/2", true},
      {" 7", true},
      {".", true},
      {"", true},
      {"  ", true},
      {"-", true},
      {"0123456789", true},
      {"+5", false},
      {"1-", false},
      {"--1", false},
      {"1.2.3", false},
      {"1e5", false},
      {"1,5", false},
      {"-1-", false},
      {"\x04\x04", false},
      {"5:", false},
      // Leading blanks, as a stored Amount has them, do not move the minus.
      {" -5", true},
      {" -5.00", true},
      {"  -.50", true},
      {"   -", true},
      {"- 5", true},
      {" 5-", false},
      {"5 -", false},
      {" 1-5", false},
      {"  --5", false},
  };
  for (const auto& c : cases) {
    // A new console for each text keeps the sound counts to that text alone.
    ScriptedClock clock;
    ScriptedConsole console(clock);
    EXPECT_EQ(c.valid, NumericCheck(console, c.text)) << "'" << c.text << "'";
    EXPECT_EQ(c.valid ? 0u : 1u, console.Tones().size()) << "'" << c.text << "'";
    EXPECT_EQ(0, console.Beeps()) << "'" << c.text << "'";
  }
}

// A refusal sounds one bell and no tone, the reverse of NumericCheck, and a leading blank, which
// NumericCheck accepts, is refused.
TEST(NumericCheck, ReportVariantRefusesABlankWithTheBell) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {{" 10", false}, {"10", true}, {"1/2", true}, {"", true}, {"-1.5", true}, {"1-", false}, {"a", false}};
  for (const auto& c : cases) {
    ScriptedClock clock;
    ScriptedConsole console(clock);
    EXPECT_EQ(c.valid, ReportNumericCheck(console, c.text)) << "'" << c.text << "'";
    EXPECT_EQ(c.valid ? 0 : 1, console.Beeps()) << "'" << c.text << "'";
    EXPECT_TRUE(console.Tones().empty()) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace korvant
