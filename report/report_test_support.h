// Test support for the report program's tests (header only, so that nothing
// of it goes into the report library): catalogue records built byte by byte
// from the field layout, the index and map files that go with them, the
// printed images a report must produce (built from the layout table, not
// from the program's own column table), and a session fixture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files_memory.h"
#include "report/report_program.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/session.h"

namespace korvant::report_testing {

// One catalogue record, field by field (built byte by byte by
// tests/support/catalogue_bytes.h).
using TestRecord = testing::RecordFields;
using testing::RecordBytes;

inline std::string Pad(const std::string& text, size_t width) {
  std::string out = text.substr(0, std::min(text.size(), width));
  out.resize(width, ' ');
  return out;
}

// A plain record that differs from its neighbours in every printed field.
inline TestRecord NumberedRecord(int n) {
  const std::string s = std::to_string(n);
  return TestRecord{"Program " + s, "Type " + s,  "D" + s,     "Shelf " + s, "01/02/90",
                    "  5.00",       "Other " + s, "X X X X X", "Remark " + s};
}

// A catalogue of records in record-number order (std::nullopt: a deleted
// record), with the index as the data-entry program would have built it:
// live keys in a binary search tree (equal keys to the right), removed nodes
// marked "D", and the control record. `live_override` writes another live
// count into the map file.
inline void WriteCatalogue(MemoryFiles& files, const std::vector<std::optional<TestRecord>>& records,
                           std::optional<int> live_override = std::nullopt) {
  struct Node {
    int left = 0, right = 0;
    std::string key;
    char status = 'D';
  };
  std::vector<Node> nodes(records.size() + 1);
  std::string data;
  int root = 0, live = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (!records[i]) {
      data += testing::DeletedRecordBytes();
      nodes[n].key = Pad("removed", 25);
      continue;
    }
    data += RecordBytes(*records[i]);
    nodes[n].key = Pad(records[i]->program, 25);
    nodes[n].status = 'A';
    ++live;
    if (root == 0) {
      root = n;
      continue;
    }
    for (int at = root;;) {
      int& link = nodes[n].key < nodes[at].key ? nodes[at].left : nodes[at].right;
      if (link == 0) {
        link = n;
        break;
      }
      at = link;
    }
  }
  std::string index;
  for (size_t n = 1; n < nodes.size(); ++n) {
    index += testing::NodeBytes(nodes[n].left, nodes[n].right, nodes[n].key, nodes[n].status);
  }
  files.SetBytes("KORVANT.DAT", data);
  files.SetBytes("KORVANT.ISI", index);
  files.SetBytes("KORVANT.MAP",
                 testing::MapBytes(root, static_cast<int>(records.size()), live_override.value_or(live)));
}

inline std::vector<std::optional<TestRecord>> NumberedRecords(int count) {
  std::vector<std::optional<TestRecord>> records;
  for (int n = 1; n <= count; ++n) records.push_back(NumberedRecord(n));
  return records;
}

// A sorted list file: 2-byte record numbers, low byte first.
inline std::string SortedList(const std::vector<int>& numbers) {
  std::string bytes;
  for (int n : numbers) bytes += testing::Le16(n);
  return bytes;
}

// ---- What the printer must receive --------------------------------------

inline const std::string kPrinterSetUp = "\x0F\x1Bl\x09\r\n";
inline const std::string kDate = "12/22/26";  // the scripted clock's date

inline void Place(std::string& line, int position, const std::string& text) {
  line.replace(position - 1, text.size(), text);
}

// 125 characters and CR LF: Program at 1, Type at 29, Disk # at 50,
// Location at 59, the nine marks at 86, 90, 95, 100, 107, 111, 115, 119, 123.
inline std::string ExpectedLine(const TestRecord& r) {
  std::string line(125, ' ');
  Place(line, 1, Pad(r.program, 25));
  Place(line, 29, Pad(r.type, 18));
  Place(line, 50, Pad(r.disk, 6));
  Place(line, 59, Pad(r.location, 23));
  const std::string marks = Pad(r.marks, 9);
  const int mark_positions[9] = {86, 90, 95, 100, 107, 111, 115, 119, 123};
  for (int i = 0; i < 9; ++i) Place(line, mark_positions[i], std::string(1, marks[i]));
  return line + "\r\n";
}

inline std::string ExpectedHeader(int page) {
  std::string out;
  if (page > 1) {
    for (int i = 0; i < 10; ++i) out += " \r\n";
  }
  out += "KORVANT  Page - " + std::to_string(page) + " \nDate - " + kDate + "\r\n";
  out += " \r\n \r\n";
  std::string heading(124, ' ');
  Place(heading, 1, "Program");
  Place(heading, 29, "Type");
  Place(heading, 50, "Disk#");
  Place(heading, 59, "Location");
  Place(heading, 85, "COM");
  Place(heading, 90, "PD");
  Place(heading, 94, "MAN");
  Place(heading, 99, "PRO-----");
  Place(heading, 107, "OS");
  Place(heading, 111, "VG");
  Place(heading, 115, "G");
  Place(heading, 119, "F");
  Place(heading, 123, "P");
  // The underline does not fit after the heading: it gets a line of its own.
  out += heading + "\r\n" + std::string(124, '=') + "\r\n";
  return out;
}

// A whole report of `lines` (each from ExpectedLine), pages of 50.
inline std::string ExpectedReport(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i % 50 == 0) out += ExpectedHeader(static_cast<int>(i / 50) + 1);
    out += lines[i];
  }
  return out;
}

inline std::string ExpectedReportOf(const std::vector<std::optional<TestRecord>>& records,
                                    const std::vector<int>& numbers) {
  std::vector<std::string> lines;
  for (int n : numbers) lines.push_back(ExpectedLine(*records[n - 1]));
  return ExpectedReport(lines);
}

// ---- The session --------------------------------------------------------

inline const std::string kMenuPrompt = "<S>earch, Sort, <D>ata Entry Screen or <E>nd: ";
inline const std::string kSearchTypePrompt = "Search in a <A>nywhere or <R>etrieve all records? ";
inline const std::string kSortedOrderPrompt = "Do you want your Report in sorted order (Y/N)? ";
inline const std::string kSortFieldPrompt = "What Field do you want to Sort on ?  ";
inline const std::string kDirectionPrompt = "Print in <F>orward or <R>everse order? ";
inline const std::string kAnotherCopyPrompt = " Do you want to print another copy (Y/N)? ";
inline const std::string kRunStatus = "Scanning for matches & printing... <P>ause, <A>bort, <R>edo  ";

// Runs one ReportProgram (with the built-in field table unless another is
// given) on the scripted platform. A plain struct, so that a table of cases
// can run one per case; ReportSession is the same as a gtest fixture.
struct ReportHarness {
  // Before the session: the program thread reads it until the session ends.
  bool hang_up = false;
  testing::Session s;
  std::optional<ReportExit> exit;
  std::string file_error;   // what a FileError passed up said
  bool terminated = false;  // the program was asked to end at a key wait

  void Start(std::optional<FieldTable> table = std::nullopt) {
    s.console().on_exhausted = [this, park = s.console().on_exhausted] {
      if (hang_up) throw TerminationRequested();
      park();
    };
    s.Start([this, table](Platform& p) {
      try {
        if (table) {
          exit = ReportProgram(p, *table).Run();
        } else {
          exit = ReportProgram(p).Run();
        }
      } catch (const FileError& e) {
        file_error = e.what();
      } catch (const TerminationRequested&) {
        terminated = true;
      }
    });
  }
  // Types `text` and Enter, then runs until the program waits again.
  void Answer(std::string_view text) {
    s.Line(text);
    s.RunUntilWaiting();
  }
  std::string Status() const { return s.Row(23); }
  // The status line holds `text` from column 1, blanks after it.
  bool StatusIs(const std::string& text) const { return Pad(text, 79) == Status().substr(0, 79); }
  // What the printer received after the set-up of the one entry.
  std::string Printed() const {
    const std::string& bytes = s.p.target.bytes;
    EXPECT_EQ(kPrinterSetUp, bytes.substr(0, kPrinterSetUp.size()));
    return bytes.substr(std::min(bytes.size(), kPrinterSetUp.size()));
  }
  // From the next time the program finds no key left, it is asked to end
  // there, as a hang-up or SIGTERM at a key wait does.
  void HangUpAtTheNextWait() {
    hang_up = true;
    s.RunUntilWaiting();
  }
  void PutSortProgram() { s.files().SetBytes("QSORT.EXE", "MZ"); }
  // The sort program's effect: it leaves `list` as the sorted list.
  void SortProgramLeaves(const std::vector<int>& list) {
    PutSortProgram();
    s.p.shell.effect = [this, list](std::string_view) {
      s.files().SetBytes("SRTDLIST.QP3", SortedList(list));
      return ShellResult{true, 0, {}, {}};
    };
  }
};

struct ReportSession : ::testing::Test, ReportHarness {};

// Where two printed images part, for failure messages.
inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  if (i == expected.size() && i == actual.size()) return "identical";
  return "first difference at byte " + std::to_string(i) + " of " + std::to_string(expected.size()) + " expected / " +
         std::to_string(actual.size()) + " printed";
}

}  // namespace korvant::report_testing
