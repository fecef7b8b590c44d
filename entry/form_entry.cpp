#include "entry/form_entry.h"

#include "core/number.h"
#include "entry/field_display.h"
#include "entry/key_pause.h"
#include "entry/messages.h"
#include "storage/index.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;

void PadTo(std::string& text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(width - text.size(), ' ');
}

// Writes the record: a new one in Add, over the old one or under a new key
// in Change. A storage problem is shown to the user; nothing else changes.
void Store(RunState& state, const std::string& key) {
  FieldsToBuffer(state.table, state.values, state.buffer);
  Catalogue& catalogue = *state.catalogue;
  StoreResult result;
  if (state.entry_mode != EntryMode::kGet) {
    result = catalogue.Add(key, state.buffer);
  } else if (key == state.old_key) {
    result = catalogue.Rewrite(state.record_number, state.buffer);
  } else {
    result = catalogue.ChangeKey(state.old_key, state.record_number, key, state.buffer);
  }
  if (result.status != IndexStatus::kOk) ShowStoreProblem(state, result.status, result.message);
}

// The walk over the fields: forward on each answer, back on each back-up
// signal, out of the form only from the Program field.
Next FormEntry(RunState& state) {
  Console& console = state.console;
  const FieldTable& table = state.table;
  state.StatusLine(messages::kFormEntryHelp);
  std::string key;
  int field = 1;
  while (field <= table.Count()) {
    if (!table.IsStored(field)) {  // a display-only field has no view to edit
      ++field;
      continue;
    }
    const int width = table.Row(field).length;
    const bool numeric = table.Row(field).type == FieldType::kNumeric;
    const std::string view = state.buffer.FieldView(StoredFieldNumber(table, field));
    console.Locate(table.ScreenRow(field), table.ScreenCol(field));
    console.SetColours(FieldColour(field), 0);
    std::string edit = state.editor.EditEntry(view, width);

    if (edit.empty()) {
      if (field == kKeyField) {
        KeyFieldNotice(state);
        continue;
      }
      // The field text keeps the value it had.
    } else if (IsBackUp(edit)) {
      if (field == kKeyField) return Next::kMainScreen;
      // The field shows again what the record buffer holds.
      console.Locate(table.ScreenRow(field), table.ScreenCol(field));
      console.SetColours(FieldColour(field), 0);
      console.Write(view);
      do --field;
      while (!table.IsStored(field));  // the key field always is
      continue;
    } else if (numeric) {
      if (!NumericCheck(console, edit)) continue;  // its tone has sounded
      state.values.text[field] = NormaliseNumber(ReadNumber(edit), width, 2);
      state.values.numeric[field] = ReadNumber(state.values.text[field]);
    } else {
      state.values.text[field] = edit;
    }
    if (!numeric) PadTo(state.values.text[field], width);
    ShowField(state, field, state.values.text[field]);
    if (field == kKeyField) key = KeyValue(state.values.text[field]);
    ++field;
  }
  Store(state, key);
  return Next::kMainScreen;
}

}  // namespace

// One walk serves both: the match display has put the record to change in
// hand, and the store tells a Change from an Add by the entry mode ("YES"
// after a Get), which the main screen clears.
Next AddRecord(RunState& state) { return FormEntry(state); }

Next ChangeRecord(RunState& state) { return FormEntry(state); }

}  // namespace korvant
