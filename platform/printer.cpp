#include "platform/printer.h"

namespace korvant {

void Printer::Send(std::string_view bytes) {
  for (unsigned char ch : bytes) {
    if (ch == '\r') {
      column_ = 0;
    } else if (ch >= 32) {
      // A line that reaches the width is ended by the output layer itself.
      if (column_ >= width_) {
        Emit("\r\n");
        column_ = 0;
      }
      ++column_;
    }
    Emit(std::string_view(reinterpret_cast<const char*>(&ch), 1));
  }
}

void Printer::Print(std::string_view item) {
  int printable = 0;
  for (unsigned char ch : item) {
    if (ch >= 32) ++printable;
  }
  if (column_ > 0 && printable > 0 && column_ + printable > width_) {
    Emit("\r\n");
    column_ = 0;
  }
  Send(item);
}

void Printer::Tab(int pos) {
  if (column_ + 1 < pos) Send(std::string(pos - 1 - column_, ' '));
}

void Printer::LineEnd() { Send("\r\n"); }

std::optional<std::string> Printer::TakeError() {
  auto error = std::move(error_);
  error_.reset();
  return error;
}

std::optional<std::string> Printer::TakeDelivered() {
  auto delivered = std::move(delivered_);
  delivered_.reset();
  return delivered;
}

void Printer::Fail(std::string message) {
  if (!error_) error_ = std::move(message);
}

}  // namespace korvant
