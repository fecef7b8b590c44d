// The printer bytes of a real report of `records` records, made by the
// report program's own layout code: the set-up the report program sends on
// entry, then one report line per record under the page headers. The
// records vary in every printed field and carry some code page 437 letters.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/printer.h"
#include "platform/scripted.h"
#include "platform/scripted_target.h"
#include "report/report_layout.h"

namespace korvant::pdf_bench {

inline std::string ReportBytes(int records) {
  ScriptedClock clock;
  ScriptedTarget target(clock);
  Printer printer(clock, target);
  printer.SetWidth(132);
  printer.Print("\x0F");
  printer.Print("\x1Bl\x09");
  printer.LineEnd();
  const FieldTable table = FieldTable::BuiltIn();
  RecordBuffer buffer(table);
  ReportLayout layout(printer, "12/24/26");
  layout.StartReport();
  std::mt19937 random(1987);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \x81\x82\x84\x94\x99\x9A";
  for (int n = 1; n <= records; ++n) {
    std::string record(buffer.Length(), ' ');
    for (size_t i = 0; i < record.size(); ++i) {
      if (random() % 4 != 0) record[i] = letters[random() % letters.size()];
    }
    for (size_t i = 134; i < 143 && i < record.size(); ++i) record[i] = random() % 2 ? 'X' : ' ';
    buffer.Bytes().assign(record.begin(), record.end());
    layout.PrintRecord(table, buffer);
  }
  layout.EndReport();
  printer.EndJob();
  return target.bytes;
}

}  // namespace korvant::pdf_bench
