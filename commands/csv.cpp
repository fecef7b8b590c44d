#include "commands/csv.h"

#include <algorithm>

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

bool CsvReader::Fill() {
  if (at_end_) return false;
  // What was taken goes, so that the buffer holds one row and one chunk.
  buffer_.erase(0, at_);
  at_ = 0;
  std::string chunk;
  if (Status read = input_.Read(chunk); !read.ok()) {
    read_error_ = read;
    at_end_ = true;
    return false;
  }
  if (chunk.empty()) {
    at_end_ = true;
    return false;
  }
  buffer_ += chunk;
  return true;
}

// One row from at_, with its line end; `used` its bytes. kMore when the
// buffer ends before the row does and more may come.
CsvReader::Parse CsvReader::ParseRow(CsvRow& row, size_t& used) {
  const std::string_view text(buffer_.data() + at_, buffer_.size() - at_);
  size_t i = 0;
  int line = line_;
  auto line_end = [&](size_t j) -> size_t {  // the length of a line end at j, else 0
    if (j < text.size() && text[j] == '\n') return 1;
    if (j + 1 < text.size() && text[j] == '\r' && text[j + 1] == '\n') return 2;
    return 0;
  };
  // A CR at the very end may be the first half of CR LF.
  auto undecided = [&](size_t j) { return !at_end_ && j + 1 == text.size() && text[j] == '\r'; };
  auto skip_line = [&]() -> bool {  // to the end of the line; false: more is needed
    while (i < text.size() && line_end(i) == 0) {
      if (undecided(i)) return false;
      ++i;
    }
    if (i >= text.size() && !at_end_) return false;
    i += line_end(i);
    return true;
  };
  // The row's fields are used again from row to row: their texts keep
  // their room, so that a file of many rows costs no allocation per field.
  row.line = line;
  size_t count = 0;
  for (;;) {
    if (count == row.fields.size()) row.fields.emplace_back();
    CsvField& field = row.fields[count];
    field.text.clear();
    field.quoted = false;
    field.line = line;
    if (i < text.size() && text[i] == '"') {
      field.quoted = true;
      ++i;
      for (;;) {
        if (i >= text.size()) {
          if (!at_end_) return Parse::kMore;
          problem_line_ = field.line;
          problem_ = Fault::kNeverClosed;
          return Parse::kProblemEnding;
        }
        if (text[i] == '"') {
          if (i + 1 >= text.size() && !at_end_) return Parse::kMore;
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field.text += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // Up to the next quote in one go.
        const size_t quote = std::min(text.find('"', i), text.size());
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                            text.begin() + static_cast<std::ptrdiff_t>(quote), '\n'));
        field.text.append(text, i, quote - i);
        i = quote;
      }
      if (i < text.size() && text[i] != ',' && line_end(i) == 0 && !undecided(i)) {
        problem_line_ = line;
        problem_ = Fault::kTextAfterQuote;
        if (!skip_line()) return Parse::kMore;
        used = i;
        return Parse::kProblem;
      }
    } else {
      for (;;) {
        // Up to the next comma, quote or line end in one go; a CR alone is text.
        const size_t stop = std::min(text.find_first_of(",\r\n\"", i), text.size());
        field.text.append(text, i, stop - i);
        i = stop;
        if (i >= text.size()) break;
        if (text[i] == '"') {
          problem_line_ = line;
          problem_ = Fault::kQuoteInside;
          if (!skip_line()) return Parse::kMore;
          used = i;
          return Parse::kProblem;
        }
        if (text[i] != '\r') break;
        if (undecided(i)) return Parse::kMore;
        if (line_end(i) != 0) break;
        field.text += text[i++];
      }
    }
    if (i >= text.size() && !at_end_) return Parse::kMore;
    if (i < text.size() && undecided(i)) return Parse::kMore;
    ++count;
    if (i < text.size() && text[i] == ',') {
      ++i;
      continue;
    }
    i += line_end(i);
    used = i;
    row.fields.resize(count);
    return Parse::kRow;
  }
}

namespace {

// Whether the first line end of `text` is a CR alone.
bool FirstLineEndsInCrAlone(std::string_view text) {
  const size_t end = text.find_first_of("\r\n");
  return end != std::string_view::npos && text[end] == '\r' && text.compare(end, 2, "\r\n") != 0;
}

}  // namespace

CsvReader::Got CsvReader::Next(CsvRow& row) {
  if (ended_) return Got::kEnd;
  if (!started_) {
    started_ = true;
    while (buffer_.size() < 3 && Fill()) {
    }
    if (!read_error_.ok()) return Got::kReadError;
    if (buffer_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    // Lines that end in CR alone (an old Mac's) would read as one row with
    // a CR in every cell: seen at the first line end, the reading ends.
    for (;;) {
      const size_t end = buffer_.find_first_of("\r\n", at_);
      if (end != std::string::npos && (buffer_[end] == '\n' || end + 1 < buffer_.size())) break;
      if (buffer_.size() - at_ > kMaxRowBytes || !Fill()) break;
    }
    if (!read_error_.ok()) return Got::kReadError;
    if (FirstLineEndsInCrAlone(std::string_view(buffer_).substr(at_))) {
      problem_line_ = 1;
      problem_ = Fault::kCrAlone;
      ended_ = true;
      return Got::kProblem;
    }
  }
  for (;;) {
    if (at_ >= buffer_.size()) {
      if (!Fill()) {
        ended_ = true;
        return read_error_.ok() ? Got::kEnd : Got::kReadError;
      }
      continue;
    }
    size_t used = 0;
    const Parse parsed = ParseRow(row, used);
    if (parsed == Parse::kMore) {
      if (buffer_.size() - at_ > kMaxRowBytes) {
        problem_line_ = line_;
        problem_ = Fault::kRowTooLong;
        ended_ = true;
        return Got::kProblem;
      }
      if (!Fill() && !read_error_.ok()) {
        ended_ = true;
        return Got::kReadError;
      }
      continue;  // at the end, the row is parsed again as the last one
    }
    if (parsed == Parse::kProblemEnding) {
      ended_ = true;
      return Got::kProblem;
    }
    if (used > kMaxRowBytes) {
      problem_line_ = line_;
      problem_ = Fault::kRowTooLong;
      ended_ = true;
      return Got::kProblem;
    }
    line_ += static_cast<int>(std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(at_),
                                         buffer_.begin() + static_cast<std::ptrdiff_t>(at_ + used), '\n'));
    at_ += used;
    return parsed == Parse::kRow ? Got::kRow : Got::kProblem;
  }
}

}  // namespace korvant
