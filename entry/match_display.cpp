// The match display: a found record's fields put on the form. After a Get
// it numbers the match on row 24 and offers Change, Delete (confirmed), Stop
// or the next record with the same key, in the order they were added.
#include <set>

#include "entry/data_entry.h"
#include "entry/messages.h"
#include "screen/form.h"
#include "screen/number_format.h"

namespace korvant {

namespace {

// How long "--> Not Deleted <--" stays unless a key cuts it.
constexpr double kShortPauseSeconds = 0.5;

}  // namespace

// The delete question, asked again at the cursor until Y or N.
void DataEntry::ConfirmDelete(const RecordInHand& record) {
  StatusLine(messages::kDeleteQuestion);
  for (;;) {
    const std::string answer = editor_.FreshEntry(1);
    if (IsAnswer(answer, 'N')) {
      ErrorTone(console_);
      StatusLine(messages::kNotDeleted);
      Pause(console_, platform_.clock, kShortPauseSeconds);
      return;
    }
    if (IsAnswer(answer, 'Y')) {
      StatusLine(messages::kDeleted);
      StoreResult result = catalogue_->Delete(record.key, record.record_number);
      if (result.status != IndexStatus::kOk) ShowStoreProblem(result.status);
      return;
    }
  }
}

void DataEntry::ShowRecord() {
  BufferToFields(table_, buffer_, values_);
  for (int field = 1; field <= table_.Count(); ++field) ShowField(field, values_.text[field]);
  console_.SetColours(15, 0);
}

DataEntry::Step DataEntry::ShowGetMatches(const std::string& key, LookupResult lookup) {
  bool found_any = false;
  int match_counter = 0;
  // Each step of the chain is bounded by the tree; a damaged index whose
  // links run in a circle would still offer the same records for ever.
  std::set<int> shown;
  for (;;) {
    if (lookup.status == IndexStatus::kOk && lookup.found && !shown.insert(lookup.node).second) {
      lookup.status = IndexStatus::kDamaged;
    }
    if (lookup.status != IndexStatus::kOk) {
      ShowProblem(messages::StoreProblem(lookup.status, catalogue_->DeletedCount()));
      return Step::kMainScreen;
    }
    if (!lookup.found) {
      Closing(found_any);
      return Step::kMainScreen;
    }
    const RecordInHand in_hand{key, lookup.node};
    catalogue_->Data().Read(lookup.node, buffer_);
    if (buffer_.IsDeleted()) {
      // Said first; the empty record is still offered, so that Delete can
      // remove the index entry that is left.
      ShowProblem(messages::kRecordMissingStart + NumberText(lookup.node) + messages::kRecordMissingEnd);
    }
    ShowRecord();

    ++match_counter;
    console_.Locate(24, 1);
    console_.Write(messages::kMatchNumberWords + NumberText(match_counter) + messages::kMatchNumberEnd);
    console_.Locate(23, 1);
    console_.Write(strings_.blank_line);
    SetForeground(7);
    console_.Locate(23, 1);
    console_.Write(messages::kMatchPrompt);

    const std::string answer = editor_.FreshEntry(1);
    if (IsAnswer(answer, 'S')) return Step::kMainScreen;
    if (IsAnswer(answer, 'C')) return ChangeRecord(in_hand);
    if (IsAnswer(answer, 'D')) {
      ConfirmDelete(in_hand);
      return Step::kMainScreen;
    }
    // Anything else, Enter alone and the back-up signal included: the next
    // record with the same key.
    found_any = true;
    lookup = catalogue_->FindNext(key, lookup.right_link);
  }
}

}  // namespace korvant
