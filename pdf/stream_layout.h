// The layout of a printer stream as a 9-pin dot-matrix printer lays it out
// on 8.5 x 11 in continuous form: the bytes the printer would have received
// in, pages of positioned text runs out. No PDF here and no knowledge of the
// program that made the bytes; the writer (pdf_writer.h) draws the pages.
//
// Acted on: CR, LF (the column is kept), FF, SI and Esc SI (condensed on),
// DC2 (condensed off), Esc P / Esc M (10 / 12 cpi), Esc ! n (its pitch bits:
// 1 elite, 4 condensed), Esc l n (left margin, in cells of the pitch in
// force), Esc @ (reset), Esc 0 / 1 / 2 / 3 n / A n (line spacing) and Esc J n
// (one advance of n/216 in). Every other sequence of the family's table
// (escape_table.h) is consumed with its parameters and not drawn: emphasis,
// underline, italics and double width leave the glyph as it is, and the page
// length stays the form's 66 lines. Other control codes and unknown Esc
// sequences are skipped and counted.
//
// The set-up line at the top of a job takes no line: while nothing has been
// drawn or advanced, a line feed after printer codes (the report program's
// condensed print and margin, then CR LF) leaves the head on line 1, so
// that a job's first printed line is the form's first line whether the job
// carries the set-up or not. Every other line feed moves down.
//
// Units are the printer's own steps, exact for every pitch: across 1/120 in
// (a 10 cpi cell is 12, a condensed one 7), down 1/216 in (a line at 6 lines
// per inch is 36). The text runs carry points as well, for the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/escape_table.h"

namespace korvant::pdf {

inline constexpr int kUnitsPerInchAcross = 120;
inline constexpr int kUnitsPerInchDown = 216;
// The carriage prints up to 8 in from the paper's left edge.
inline constexpr int kCarriageWidth = 8 * kUnitsPerInchAcross;
// The form is 11 in long: 66 lines at 6 lines per inch.
inline constexpr int kFormLength = 11 * kUnitsPerInchDown;
inline constexpr int kLineHeight = kUnitsPerInchDown / 6;

// Characters in adjacent cells of one line at one pitch, blanks between
// them included: a run ends where the pitch changes or the head jumps. It
// never starts or ends with a blank.
struct TextRun {
  double x_pt;       // left edge of the first cell, from the paper's left edge
  double top_pt;     // top of the line's 12 pt band, from the page's top edge
  double cell_pt;    // width of one cell: 7.2 at 10 cpi, 4.2 condensed
  std::string text;  // code page 437 bytes, each 32-126 or 128-255
};

struct Page {
  std::vector<TextRun> runs;
};

// One print job laid out: the pages up to the last one that has a glyph on
// it (none when nothing was drawn), and how many bytes were skipped as
// unknown controls.
struct LaidOutJob {
  std::vector<Page> pages;
  int64_t skipped_controls = 0;
};

// The printer's settings, kept from job to job as the printer kept them.
struct PrinterSettings {
  bool condensed = false;
  bool elite = false;              // 12 cpi in place of 10
  int margin = 0;                  // left margin, 1/120 in
  int line_spacing = kLineHeight;  // 1/216 in
};

// Fed job after job: Feed() any number of times (the bytes may be cut
// anywhere, even inside an Esc sequence), then TakeJob() ends the job and
// gives its pages. The settings carry into the next job, which starts at the
// top of its own first page at the left margin.
class StreamLayout {
 public:
  void Feed(std::string_view bytes);
  LaidOutJob TakeJob();

  const PrinterSettings& Settings() const { return settings_; }

 private:
  enum class State { kText, kEscape, kParameters, kUntilNul, kSkipData };
  // The job's first line: nothing on it yet, printer codes only (its line
  // feed takes no line), or drawn on or left.
  enum class FirstLine { kEmpty, kCodesOnly, kLeft };

  void Byte(uint8_t ch);
  void Control(uint8_t ch);
  void StartEscape(uint8_t code);
  void EscapeParametersDone();
  void ActOnEscape();
  void Glyph(uint8_t ch);
  void Advance(int units);
  void SettingCode();
  int Cell() const;

  PrinterSettings settings_;
  State state_ = State::kText;
  EscapeSequence escape_{};
  uint8_t parameters_[4] = {};
  int parameters_needed_ = 0;
  int parameters_got_ = 0;
  int64_t skip_left_ = 0;

  int x_ = 0;         // head position, 1/120 in from the left edge
  int y_ = 0;         // top of the current line, 1/216 in from the top
  int64_t page_ = 0;  // page the head is on, from 0
  FirstLine first_line_ = FirstLine::kEmpty;
  LaidOutJob job_;
  // Where the last glyph ended, so that the next one in the cell after it
  // joins its run.
  int run_end_x_ = -1;
  int run_y_ = -1;
  int run_cell_ = 0;
  size_t run_blanks_ = 0;  // blanks after the run's last glyph
  int64_t run_page_ = -1;
};

// Points from the printer's units.
inline double AcrossToPt(int units) { return units * 72.0 / kUnitsPerInchAcross; }
inline double DownToPt(int units) { return units * 72.0 / kUnitsPerInchDown; }

}  // namespace korvant::pdf
