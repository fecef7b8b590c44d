// The printer on the first parallel port. The base class keeps the output
// layer's column count and its width rule: an item that does not fit in what
// is left of a begun line is moved to the next line (CR LF sent before it).
// Backends only carry bytes: PrinterReal (printer_real.cpp: a file, a device
// or a command, from KORVANT_PRINTER) and ScriptedPrinter (tests).
#pragma once

#include <functional>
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
  // The file the last ended job went to, when the target makes a file of
  // each job (a PDF); taken once, like the fault.
  std::optional<std::string> TakeDelivered();
  // Hands everything printed so far to the printer: called before every
  // wait for the user, so that all a report shows as printed is printed.
  // A file is flushed, not synced.
  virtual void Flush() {}
  // The first fault since the last call; bytes after a fault are dropped
  // until the job ends. The reason comes first and the target (a file name
  // or a command line) last: when the whole does not fit in `width`
  // characters the target is shortened first ("..." where it is cut), then
  // the reason's end.
  std::optional<std::string> TakeError(size_t width = std::string::npos);
  // A fault is waiting to be taken.
  bool Failed() const { return error_.has_value(); }

  // While a backend waits for the printer to take bytes, or for a printer
  // command to end, it calls this with true when the wait begins and then
  // about every 50 ms, and with false once when the wait is over. Returning
  // true (to a call with true) gives the job up at once: the job fails with
  // "Printer not responding". May throw (an end signal): the job is then
  // given up too.
  using WaitWatcher = std::function<bool(bool waiting)>;
  void SetWaitWatcher(WaitWatcher watcher) { watcher_ = std::move(watcher); }

 protected:
  // A run of bytes, never empty.
  virtual void Emit(std::string_view bytes) = 0;
  // Backends name the file a job became here.
  void Delivered(std::string name) { delivered_ = std::move(name); }
  // Backends report a fault here, the reason first, then what it was about
  // (the target); it is kept until taken.
  void Fail(std::string reason, std::string target = "");
  // The watcher's answer (false when none is set).
  bool Watch(bool waiting);

 private:
  void Send(std::string_view bytes);

  int width_ = 80;
  int column_ = 0;
  std::optional<std::string> error_;
  std::optional<std::string> delivered_;
  std::string error_target_;
  WaitWatcher watcher_;
};

}  // namespace korvant
