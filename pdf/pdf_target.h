// The PDF printer targets: KORVANT_PRINTER naming a file that ends in ".pdf"
// (any case), each print job a PDF file of its own, or "pdf|command args",
// each job's PDF on the command's standard input. The renderer lays the
// bytes out as they arrive, by one layout for the whole run, so the
// printer's settings (condensed print, the margin) carry from one job to the
// next as the printer kept them; at the end of the job its pages are drawn,
// and the printer hands the PDF's bytes to a byte target: the file target
// below, written under a temporary name and linked into place without
// replacing anything, or the command target (platform/real/
// printer_targets.h). A job that drew nothing makes no file and starts no
// command.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/pdf_writer.h"
#include "pdf/stream_layout.h"
#include "platform/byte_target.h"
#include "platform/files.h"

namespace korvant {

// A printer target that is a PDF name (a "|command" or "pdf|command"
// target never is).
bool IsPdfTarget(std::string_view target);

// The command of a "pdf|command args" target ("pdf" in any case), or
// nullopt for any other target.
std::optional<std::string> PdfCommand(std::string_view target);

// The name of the nth file of a PDF target: `name` itself first, then
// NAME-2.pdf, NAME-3.pdf, ..., the extension's case kept (Out.PDF, Out-2.PDF).
std::string PdfFileName(const std::string& name, int n);

// KORVANT_PDF_PAPER: unset or "letter" gives Letter, "a4" A4 (any case);
// false for anything else.
bool PaperFromSetting(const char* setting, pdf::Paper& paper);

// Each job's pages as a PDF, on the paper KORVANT_PDF_PAPER names.
class PdfRenderer : public JobRenderer {
 public:
  // The setting for the jobs from now on (nullopt: not set); a setting that
  // names no paper fails each job that draws something.
  void SetPaperSetting(std::optional<std::string> setting) { paper_setting_ = std::move(setting); }

  void Feed(std::string_view bytes) override { layout_.Feed(bytes); }
  Rendered EndJob() override;

 private:
  pdf::StreamLayout layout_;
  std::optional<std::string> paper_setting_;
};

// A job's PDF as a file: written whole under a temporary name beside its
// place (the process id in it, so that two programs printing to one name
// never share it), synced, then linked to the first free name of `name`
// (PdfFileName): a reader never sees half a PDF, and no file already there
// is replaced.
class PdfFileTarget : public ByteTarget {
 public:
  // Whether a process still runs: a temporary of `name` under the id of one
  // that no longer does was left by a killed job.
  using ProcessRuns = std::function<bool(int process_id)>;
  PdfFileTarget(Files& files, std::string name, int process_id, ProcessRuns process_runs);
  ~PdfFileTarget() override;
  PdfFileTarget(const PdfFileTarget&) = delete;
  PdfFileTarget& operator=(const PdfFileTarget&) = delete;

  Kind kind() const override { return Kind::kPdf; }
  const std::string& Name() const override { return name_; }
  Result Open() override;
  Result Offer(std::string_view bytes) override;
  bool AwaitRoom(int) override { return true; }
  Closed Close(int milliseconds) override;
  void Abandon() override;

 private:
  void RemoveTemporary();

  Files& files_;
  std::string name_;
  int process_id_;
  ProcessRuns process_runs_;
  std::string temporary_;
  std::unique_ptr<File> file_;
  int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace korvant
