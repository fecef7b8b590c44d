#include "commands/csv.h"

namespace korvant {

void AppendCsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char c : f) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

namespace {

class Reader {
 public:
  Reader(std::string_view text, std::vector<CsvRow>& rows, std::vector<CsvProblem>& problems)
      : text_(text), rows_(rows), problems_(problems) {
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
  }

  void Run() {
    while (at_ < text_.size()) {
      if (!Row()) return;
    }
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  // A line end at `at_` (CR LF or LF): its length, else 0.
  size_t LineEnd() const {
    if (text_.compare(at_, 1, "\n") == 0) return 1;
    if (text_.compare(at_, 2, "\r\n") == 0) return 2;
    return 0;
  }
  void Take(size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (text_[at_ + i] == '\n') ++line_;
    at_ += n;
  }
  void SkipRestOfRow() {
    while (!AtEnd() && LineEnd() == 0) Take(1);
    Take(LineEnd());
  }
  // Reads one row with its line end; false when the rest of the file is lost.
  bool Row() {
    CsvRow row;
    row.line = line_;
    for (;;) {
      CsvField field;
      field.line = line_;
      if (!AtEnd() && text_[at_] == '"') {
        Take(1);
        for (;;) {
          if (AtEnd()) {
            problems_.push_back({field.line, "row: a quoted field that is never closed"});
            return false;
          }
          if (text_[at_] == '"') {
            if (text_.compare(at_, 2, "\"\"") == 0) {
              field.text += '"';
              Take(2);
              continue;
            }
            Take(1);
            break;
          }
          field.text += text_[at_];
          Take(1);
        }
        if (!AtEnd() && text_[at_] != ',' && LineEnd() == 0) {
          problems_.push_back({line_, "row: text after the closing quote of a field"});
          SkipRestOfRow();
          return true;
        }
      } else {
        while (!AtEnd() && text_[at_] != ',' && LineEnd() == 0) {
          if (text_[at_] == '"') {
            problems_.push_back({line_, "row: a quote inside a field that does not start with one"});
            SkipRestOfRow();
            return true;
          }
          field.text += text_[at_];
          Take(1);
        }
      }
      row.fields.push_back(std::move(field));
      if (!AtEnd() && text_[at_] == ',') {
        Take(1);
        continue;
      }
      Take(LineEnd());
      rows_.push_back(std::move(row));
      return true;
    }
  }

  std::string_view text_;
  std::vector<CsvRow>& rows_;
  std::vector<CsvProblem>& problems_;
  size_t at_ = 0;
  int line_ = 1;
};

}  // namespace

void ReadCsv(std::string_view text, std::vector<CsvRow>& rows, std::vector<CsvProblem>& problems) {
  if (FirstLineEndsInCrAlone(text)) {
    problems.push_back({1, "the lines end in CR alone; import reads lines that end in CR LF or LF"});
    return;
  }
  Reader(text, rows, problems).Run();
}

bool FirstLineEndsInCrAlone(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  return end != std::string_view::npos && text[end] == '\r' && text.compare(end, 2, "\r\n") != 0;
}

}  // namespace korvant
