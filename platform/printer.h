// The printer on the first parallel port. The base class keeps the output
// layer's column count and its width rule: an item that does not fit in what
// is left of a begun line is moved to the next line (CR LF sent before it).
// Backends only carry bytes: PrinterReal (printer_real.cpp: a file, a device
// or a command, from KORVANT_PRINTER) and ScriptedPrinter (tests).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvant {

class Printer {
 public:
  virtual ~Printer() = default;

  void SetWidth(int columns) { width_ = columns; }
  int Width() const { return width_; }
  // Column count of the current line, 0 at its start.
  int Column() const { return column_; }

  // One print item, with the width rule applied before it.
  void Print(std::string_view item);
  // Blanks up to 1-based print position `pos` (nothing when already past it).
  void Tab(int pos);
  // Carriage return and line feed.
  void LineEnd();

  // Ends the current print job: a command gets end of input and its exit
  // status is checked, a file or device is flushed and closed. The next byte
  // starts a new job.
  virtual void EndJob() {}
  // The first fault since the last call ("" when none); bytes after a fault
  // are dropped until the job ends.
  std::optional<std::string> TakeError();
  // The file the last ended job went to, when the target makes a file of
  // each job (a PDF); taken once, like the fault.
  std::optional<std::string> TakeDelivered();

 protected:
  virtual void Emit(std::string_view bytes) = 0;
  // Backends report a fault here; it is kept until taken.
  void Fail(std::string message);
  // Backends name the file a job became here.
  void Delivered(std::string name) { delivered_ = std::move(name); }

 private:
  void Send(std::string_view bytes);

  int width_ = 80;
  int column_ = 0;
  std::optional<std::string> error_;
  std::optional<std::string> delivered_;
};

}  // namespace korvant
