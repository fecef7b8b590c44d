/*
 * Sets up the state shared by the entry screens and puts status lines and problem messages on its
 * console. The Ctrl-T handler captures the state's own address, which holds because RunState
 * cannot be copied. A problem is written first, then the hint on row 25, and the key wait comes
 * last so both can be read.
 */
#include "entry/run_state.h"

#include "entry/key_pause.h"
#include "entry/messages.h"

namespace korvant {

RunState::RunState(Platform& platform_in, bool back_from_report_in)
    : platform(platform_in),
      console(platform_in.console),
      editor(platform_in.console),
      strings(PreparedStrings::DataEntry()),
      table(FieldTable::BuiltIn()),
      buffer(table),
      values(table.Count()),
      back_from_report(back_from_report_in) {
  // Ctrl-T in any entry of this program shows the statistics.
  editor.SetCtrlT([this] { StatisticsDisplay(*this); });
}

void RunState::StatusLine(std::string_view text) {
  ClearStatusLine();
  console.Write(text);
}

void RunState::SetForeground(int fg) { console.SetColours(fg, console.screen().Background()); }

bool IsAnswer(std::string_view answer, char upper) {
  return answer.size() == 1 && (answer[0] == upper || answer[0] == upper - 'A' + 'a');
}

int StoredFieldNumber(const FieldTable& table, int field) {
  int stored = 0;
  // With field 2 display-only, field 3 counts 1 + 0 + 1 and gives 2; field 2 itself would give 1,
  // the number of field 1, so pass stored fields only.
  for (int i = 1; i <= field; ++i) stored += table.IsStored(i) ? 1 : 0;
  return stored;
}

namespace {

void HintAndWait(RunState& state) {
  state.console.Locate(25, 1);
  state.console.Write(messages::kProblemKeyHint);
  WaitKey(state.console);
}

}  // namespace

void ShowProblem(RunState& state, std::string_view message) {
  state.StatusLine(message);
  HintAndWait(state);
}

void ShowStoreProblem(RunState& state, IndexStatus status, std::string_view message) {
  if (status == IndexStatus::kNotFound) {
    state.console.WriteLine(messages::kIndexNotFound);
    HintAndWait(state);
    return;
  }
  ShowProblem(state, message.empty() ? IndexStatusMessage(status) : std::string(message));
}

}  // namespace korvant
