// The form entry: the seventeen fields typed one after the other in place on
// the form, then stored. Add starts from an empty form and stores a new
// record; Change starts from the record on display after a Get (field texts
// and record buffer) and replaces the record in hand. Nothing is written
// before the store, so backing out of the Program field discards the entry.
// Both end at the main screen.
#include <vector>

#include "core/number.h"
#include "entry/data_entry.h"
#include "entry/messages.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;

void PadTo(std::string& text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(width - text.size(), ' ');
}

}  // namespace

// Writes the record: a new one when nothing is in hand (Add), else over the
// record in hand, or under a new key when the Program was changed. Decided
// from the record handed over by the match display and nothing else, so no
// flag of the menu can turn a Change into an Add. A storage problem is shown
// to the user; nothing else changes.
void DataEntry::Store(const std::string& key, const std::optional<RecordInHand>& changing) {
  FieldsToBuffer(table_, values_, buffer_);
  Catalogue& catalogue = *catalogue_;
  StoreResult result;
  if (!changing) {
    result = catalogue.Add(key, buffer_);
  } else if (key == changing->key) {
    result = catalogue.Rewrite(changing->record_number, buffer_);
  } else {
    result = catalogue.ChangeKey(changing->key, changing->record_number, key, buffer_);
  }
  if (result.status != IndexStatus::kOk) ShowStoreProblem(result.status);
}

// The walk over the fields: forward on each answer, back on each back-up
// signal, out of the form only from the Program field.
DataEntry::Step DataEntry::FormEntry(const std::optional<RecordInHand>& changing) {
  StatusLine(messages::kFormEntryHelp);
  std::string key;
  int field = 1;
  while (field <= table_.Count()) {
    if (!table_.IsStored(field)) {  // a display-only field has no view to edit
      ++field;
      continue;
    }
    const int width = table_.Row(field).length;
    const bool numeric = table_.Row(field).type == FieldType::kNumeric;
    const std::string view = buffer_.FieldView(table_.StoredNumber(field));
    console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
    console_.SetColours(FieldColour(field), 0);
    std::string edit = editor_.EditEntry(view, width);

    if (edit.empty()) {
      if (field == kKeyField) {
        KeyFieldNotice();
        continue;
      }
      // The field text keeps the value it had.
    } else if (IsBackUp(edit)) {
      if (field == kKeyField) return Step::kMainScreen;
      // The field shows again what the record buffer holds.
      console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
      console_.SetColours(FieldColour(field), 0);
      console_.Write(view);
      do --field;
      while (!table_.IsStored(field));  // the key field always is
      continue;
    } else if (numeric) {
      if (!NumericCheck(console_, edit)) continue;  // its tone has sounded
      values_.text[field] = NormaliseNumber(ReadNumber(edit), width, 2);
      values_.numeric[field] = ReadNumber(values_.text[field]);
    } else {
      values_.text[field] = edit;
    }
    if (!numeric) PadTo(values_.text[field], width);
    ShowField(field, values_.text[field]);
    if (field == kKeyField) {
      key = KeyValue(values_.text[field]);
      // A new key takes a new record number: at the limit that is said now,
      // not after sixteen more fields typed for nothing.
      if (changing && key != changing->key && catalogue_->Full()) {
        RefuseNewKey(view);
        continue;
      }
    }
    ++field;
  }
  Store(key, changing);
  return Step::kMainScreen;
}

void DataEntry::RefuseNewKey(const std::string& stored) {
  // The key hint goes where the form keeps its own row 25.
  std::vector<Cell> row_25(messages::kProblemKeyHint.size());
  for (size_t c = 0; c < row_25.size(); ++c) row_25[c] = console_.screen().At(25, static_cast<int>(c) + 1);
  ShowProblem(catalogue_->FullWords());
  for (size_t c = 0; c < row_25.size(); ++c) {
    console_.Locate(25, static_cast<int>(c) + 1);
    console_.SetColours(row_25[c].fg, row_25[c].bg);
    console_.Write(std::string(1, static_cast<char>(row_25[c].ch)));
  }
  StatusLine(messages::kFormEntryHelp);
  values_.text[kKeyField] = stored;
  ShowField(kKeyField, stored);
}

// One walk serves both; only the store tells them apart.
DataEntry::Step DataEntry::AddRecord() {
  // At the limit nothing typed could be stored: said before the form.
  if (catalogue_->Full()) {
    ShowProblem(catalogue_->FullWords());
    return Step::kMainScreen;
  }
  return FormEntry(std::nullopt);
}

DataEntry::Step DataEntry::ChangeRecord(const RecordInHand& record) { return FormEntry(record); }

}  // namespace korvant
