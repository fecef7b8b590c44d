#include "platform/printer.h"

#include <algorithm>

#include "core/outside_text.h"

namespace korvant {

namespace {

// Tab sends its blanks from here, without building a string.
// Enough for any tab of a 132-column line in one run.
constexpr std::string_view kBlanks =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                ";

}  // namespace

// The bytes go on in runs: a run ends only where the width rule puts a line
// end of its own.
void Printer::Send(std::string_view bytes) {
  size_t run = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(bytes[i]);
    if (ch == '\r') {
      column_ = 0;
    } else if (ch >= 32) {
      // A line that reaches the width is ended by the output layer itself.
      if (column_ >= width_) {
        if (i > run) Emit(bytes.substr(run, i - run));
        run = i;
        Emit("\r\n");
        column_ = 0;
      }
      ++column_;
    }
  }
  if (bytes.size() > run) Emit(bytes.substr(run));
}

void Printer::Print(std::string_view item) {
  int printable = 0;
  for (unsigned char ch : item) {
    if (ch >= 32) ++printable;
  }
  // The usual item: printable bytes only, and they fit the line.
  if (printable == static_cast<int>(item.size()) && column_ + printable <= width_) {
    if (!item.empty()) Emit(item);
    column_ += printable;
    return;
  }
  if (column_ > 0 && printable > 0 && column_ + printable > width_) {
    Emit("\r\n");
    column_ = 0;
  }
  Send(item);
}

void Printer::Tab(int pos) {
  while (column_ + 1 < pos) {
    Send(kBlanks.substr(0, std::min<size_t>(kBlanks.size(), static_cast<size_t>(pos - 1 - column_))));
  }
}

void Printer::LineEnd() { Send("\r\n"); }

std::optional<std::string> Printer::TakeError(size_t width) {
  std::optional<std::string> error = std::move(error_);
  std::string target = std::move(error_target_);
  error_.reset();
  error_target_.clear();
  if (!error) return error;
  // A command's error output, the system's words and the target the user
  // named come from outside; the message goes to the screen.
  *error = OutsideTextOnScreen(*error);
  target = OutsideTextOnScreen(target);
  if (target.empty()) return error;
  constexpr std::string_view kCut = "...";
  // "reason (target)"
  const size_t room = width == std::string::npos ? width : width - std::min(width, error->size() + 3);
  if (target.size() > room) {
    target = room > kCut.size() + 1 ? target.substr(0, room - kCut.size()) + std::string(kCut) : "";
  }
  if (!target.empty()) *error += " (" + target + ")";
  if (error->size() > width) error->resize(width);
  return error;
}

std::optional<std::string> Printer::TakeDelivered() {
  auto delivered = std::move(delivered_);
  delivered_.reset();
  return delivered;
}

void Printer::Fail(std::string reason, std::string target) {
  if (error_) return;
  error_ = std::move(reason);
  error_target_ = std::move(target);
}

}  // namespace korvant
