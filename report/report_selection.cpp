// The selection dialogue and the unsorted scan of the report program.
#include "report/report_program.h"

#include <cstring>

#include "core/ascii_case.h"
#include "report/messages.h"

namespace korvant {

ReportProgram::Step ReportProgram::SearchTypeQuestion() {
  Status(report_messages::kSearchTypeQuestion);
  const std::string answer = editor_.ReportEntry(1);
  // "F" is not offered by the prompt but starts the field walk.
  if (IsAnswer(answer, 'F')) return FieldWalk();
  if (IsAnswer(answer, 'A')) return Anywhere();
  if (IsAnswer(answer, 'R')) {
    selection_.search_text.clear();
    selection_.mode = SelectionMode::kAll;
    ResetPage();
    return Step::kSortedOrder;
  }
  return Step::kReportMenu;
}

ReportProgram::Step ReportProgram::Anywhere() {
  selection_.mode = SelectionMode::kAnywhere;
  ResetPage();
  Status(report_messages::kSearchStringPrompt);
  const std::string answer = editor_.ReportEntry(30);
  if (answer.empty()) return Step::kReportScreen;
  selection_.search_text = answer;
  return Step::kSortedOrder;
}

ReportProgram::Step ReportProgram::FieldWalk() {
  ResetPage();
  selection_.search_field = 0;
  selection_.mode = SelectionMode::kAnywhere;
  Status(report_messages::kFieldWalkStart);
  editor_.ReportEntry(1);  // whatever is typed before Enter is ignored
  Status(report_messages::kFieldWalkHelp);
  int& field = selection_.search_field;
  for (;;) {
    ++field;
    if (field > table_.Count()) return Step::kReportMenu;
    if (!table_.IsStored(field)) continue;
    const FieldRow& row = table_.Row(field);
    const bool numeric = row.type == FieldType::kNumeric;
    std::string answer;
    for (;;) {
      console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
      answer = editor_.ReportEntry(row.length);
      if (!numeric || ReportNumericCheck(console_, answer)) break;
      console_.Locate(table_.ScreenRow(field), table_.ScreenCol(field));
      console_.Write(std::string(row.length, '.'));
    }
    if (answer.empty()) continue;
    selection_.search_text = answer;
    if (!numeric) {
      selection_.mode = SelectionMode::kFieldContains;
      return Step::kSortedOrder;
    }
    return ComparisonQuestion();
  }
}

ReportProgram::Step ReportProgram::ComparisonQuestion() {
  Status(report_messages::kNumberFieldNotice);
  TimedPause();
  Status(report_messages::kSelectNotice);
  TimedPause();
  for (;;) {
    Status(report_messages::kComparisonQuestion);
    const std::string answer = editor_.ReportEntry(1);
    if (answer.empty()) continue;
    const char letter = AsciiUpper(answer[0]);
    if (letter == 'E')
      selection_.mode = SelectionMode::kEqual;
    else if (letter == 'L')
      selection_.mode = SelectionMode::kLess;
    else if (letter == 'G')
      selection_.mode = SelectionMode::kGreater;
    else {
      console_.Write("\a");
      continue;
    }
    return Step::kSortedOrder;
  }
}

// Any key stops the scan and is thrown away. The keyboard is looked at only
// between whole report lines, so a record is never printed in part.
ReportProgram::Step ReportProgram::UnsortedScan() {
  Status(report_messages::kStopPrompt);
  sorted_run_ = false;
  printing_status_ = report_messages::kStopPrompt;
  // A key stops the scan at once: the printer drops what it has not taken.
  const auto stopped = [this] {
    layout_.EndReport();
    EndPrintJob(JobEnd::kAbort);
    return Step::kReportScreen;
  };
  const auto finished = [this] {
    layout_.EndReport();
    EndPrintJob();
    return Step::kReportScreen;
  };
  const auto print = [this] {
    PrintRecord();
    return CheckPrinter() == Printing::kGoesOn;
  };
  const int64_t places = data_->RecordPlaces();
  RecordBlocks blocks(*data_, places);  // the data file read in large blocks
  for (int64_t record = 1; record <= places; ++record) {
    if (!console_.ReadKey().empty()) return stopped();
    if (blocks.Load(record)) {
      std::memcpy(buffer_.Bytes().data(), blocks.Record(record), buffer_.Bytes().size());
    } else {
      buffer_.Blank();  // gone from the file meanwhile: reads as deleted, as a read past its end does
    }
    if (selection_.mode != SelectionMode::kAnywhere) {
      if (SelectedForReport(table_, buffer_, selection_) && !print()) return stopped();
      continue;
    }
    bool printed = false;
    for (int field = 1; field <= table_.Count(); ++field) {
      if (!printed && table_.IsStored(field) && FieldHolds(table_, buffer_, field, selection_.search_text)) {
        if (!print()) return stopped();
        printed = true;
        Status(report_messages::kStopPrompt);
      } else if (!console_.ReadKey().empty()) {
        return stopped();
      }
    }
  }
  return finished();
}

}  // namespace korvant
