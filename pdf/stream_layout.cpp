#include "pdf/stream_layout.h"

namespace korvant::pdf {

namespace {

constexpr uint8_t kEsc = 27;

}  // namespace

void StreamLayout::Feed(std::string_view bytes) {
  for (unsigned char ch : bytes) Byte(ch);
}

LaidOutJob StreamLayout::TakeJob() {
  LaidOutJob job = std::move(job_);
  job_ = LaidOutJob{};
  x_ = settings_.margin;
  y_ = 0;
  page_ = 0;
  first_line_ = FirstLine::kEmpty;
  run_page_ = -1;
  return job;
}

void StreamLayout::SettingCode() {
  if (first_line_ == FirstLine::kEmpty) first_line_ = FirstLine::kCodesOnly;
}

// Cells in 1/120 in: 10 cpi 12, 12 cpi 10; condensed 17.1 cpi 7, 20 cpi 6.
int StreamLayout::Cell() const {
  if (settings_.condensed) return settings_.elite ? 6 : 7;
  return settings_.elite ? 10 : 12;
}

void StreamLayout::Byte(uint8_t ch) {
  switch (state_) {
    case State::kText:
      if (ch == kEsc) {
        state_ = State::kEscape;
      } else if (ch < 32 || ch == 127) {
        Control(ch);
      } else {
        Glyph(ch);
      }
      return;
    case State::kEscape:
      StartEscape(ch);
      return;
    case State::kParameters:
      parameters_[parameters_got_++] = ch;
      if (parameters_got_ == parameters_needed_) EscapeParametersDone();
      return;
    case State::kUntilNul:
      if (ch == 0) state_ = State::kText;
      return;
    case State::kSkipData:
      if (--skip_left_ == 0) state_ = State::kText;
      return;
  }
}

void StreamLayout::Control(uint8_t ch) {
  switch (ch) {
    case '\r':
      x_ = settings_.margin;
      return;
    case '\n':
      // The set-up line at the top of a job takes no line.
      if (first_line_ == FirstLine::kCodesOnly) {
        first_line_ = FirstLine::kLeft;
        return;
      }
      Advance(settings_.line_spacing);
      return;
    case '\f':
      ++page_;
      y_ = 0;
      x_ = settings_.margin;
      first_line_ = FirstLine::kLeft;
      return;
    case 15:
      settings_.condensed = true;
      SettingCode();
      return;
    case 18:
      settings_.condensed = false;
      SettingCode();
      return;
    default:
      ++job_.skipped_controls;
      return;
  }
}

void StreamLayout::StartEscape(uint8_t code) {
  const std::optional<EscapeSequence> found = FindEscape(code);
  if (!found) {
    ++job_.skipped_controls;
    state_ = State::kText;
    return;
  }
  escape_ = *found;
  SettingCode();
  parameters_got_ = 0;
  switch (escape_.kind) {
    case EscapeParameters::kFixed:
    case EscapeParameters::kNulTerminated:
      parameters_needed_ = escape_.count;
      break;
    case EscapeParameters::kGraphics:
      parameters_needed_ = escape_.mode_byte ? 3 : 2;
      break;
    case EscapeParameters::kUserCharacters:
      parameters_needed_ = 3;
      break;
    case EscapeParameters::kPageLength:
      parameters_needed_ = 1;
      break;
  }
  state_ = State::kParameters;
  if (parameters_needed_ == 0) EscapeParametersDone();
}

void StreamLayout::EscapeParametersDone() {
  state_ = State::kText;
  const uint8_t* p = parameters_;
  switch (escape_.kind) {
    case EscapeParameters::kFixed:
      ActOnEscape();
      return;
    case EscapeParameters::kNulTerminated:
      state_ = State::kUntilNul;
      return;
    case EscapeParameters::kGraphics: {
      const int n = escape_.mode_byte ? 1 : 0;
      skip_left_ = int64_t{p[n] + 256 * p[n + 1]} * escape_.count;
      break;
    }
    case EscapeParameters::kUserCharacters:
      skip_left_ = p[2] >= p[1] ? int64_t{p[2] - p[1] + 1} * 12 : 0;
      break;
    case EscapeParameters::kPageLength:
      // Esc C 0 n gives the length in inches: one byte more.
      if (parameters_got_ == 1 && p[0] == 0) {
        parameters_needed_ = 2;
        state_ = State::kParameters;
      }
      return;
  }
  if (skip_left_ > 0) state_ = State::kSkipData;
}

void StreamLayout::ActOnEscape() {
  const int n = parameters_[0];
  switch (escape_.code) {
    case 15:
      settings_.condensed = true;
      return;
    case 'P':
      settings_.elite = false;
      return;
    case 'M':
      settings_.elite = true;
      return;
    case '!':
      settings_.elite = (n & 1) != 0;
      settings_.condensed = (n & 4) != 0;
      return;
    case 'l':
      // A margin that leaves no cell before the carriage's end is refused,
      // as the printer refused it.
      // At the start of a line the head moves to the new margin.
      if (n * Cell() + Cell() <= kCarriageWidth) {
        if (x_ == settings_.margin) x_ = n * Cell();
        settings_.margin = n * Cell();
      }
      return;
    case '@':
      settings_ = PrinterSettings{};
      return;
    case '0':
      settings_.line_spacing = kUnitsPerInchDown / 8;
      return;
    case '1':
      settings_.line_spacing = kUnitsPerInchDown * 7 / 72;
      return;
    case '2':
      settings_.line_spacing = kLineHeight;
      return;
    case '3':
      settings_.line_spacing = n;
      return;
    case 'A':
      settings_.line_spacing = n * 3;
      return;
    case 'J':
      Advance(n);
      return;
    default:
      return;
  }
}

// Down the form; past its end onto the next page (continuous paper).
void StreamLayout::Advance(int units) {
  first_line_ = FirstLine::kLeft;
  y_ += units;
  while (y_ >= kFormLength) {
    y_ -= kFormLength;
    ++page_;
  }
}

void StreamLayout::Glyph(uint8_t ch) {
  first_line_ = FirstLine::kLeft;
  const int cell = Cell();
  // The carriage's end: the character goes to the start of the next line.
  if (x_ + cell > kCarriageWidth && x_ > settings_.margin) {
    x_ = settings_.margin;
    Advance(settings_.line_spacing);
  }
  // A line that would not fit above the form's end goes to the next page.
  if (y_ + kLineHeight > kFormLength) {
    y_ = 0;
    ++page_;
  }
  const bool joins = run_page_ == page_ && run_y_ == y_ && run_cell_ == cell && run_end_x_ == x_;
  if (ch == ' ') {
    // A blank inside a line's text joins its run once a glyph follows it.
    if (joins) {
      ++run_blanks_;
      run_end_x_ += cell;
    }
  } else {
    if (job_.pages.size() <= static_cast<size_t>(page_)) job_.pages.resize(page_ + 1);
    std::vector<TextRun>& runs = job_.pages[page_].runs;
    if (joins && !runs.empty()) {
      runs.back().text.append(run_blanks_, ' ');
      runs.back().text.push_back(static_cast<char>(ch));
    } else {
      runs.push_back(TextRun{AcrossToPt(x_), DownToPt(y_), AcrossToPt(cell), std::string(1, static_cast<char>(ch))});
    }
    run_blanks_ = 0;
    run_page_ = page_;
    run_y_ = y_;
    run_cell_ = cell;
    run_end_x_ = x_ + cell;
  }
  x_ += cell;
}

}  // namespace korvant::pdf
