/*
 * Turns the target's text into a fresh ByteTarget as a job starts, with the kept renderer beside
 * it when the job becomes a PDF. The pointers handed back stay owned here, and the next ForJob
 * destroys the target it replaces, so a JobTarget must not be used past that call.
 */
#include "app/printer_setting.h"

#include <cstdlib>

#include "platform/real/printer_targets.h"
#include "platform/real/real_platform.h"

namespace korvant {

namespace {

constexpr const char* kDefaultTarget = "LPT1.PRN";

std::optional<std::string> Environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace

PrinterSetting::PrinterSetting(Files& files, int process_id, std::optional<std::string> setting)
    : files_(files), process_id_(process_id), setting_(std::move(setting)) {
  // Writing to a pipe whose reader has quit raises SIGPIPE, which by default ends the process.
  IgnoreBrokenPipes();
}

PrinterSetting::~PrinterSetting() = default;

JobTarget PrinterSetting::ForJob() {
  std::string target = setting_.value_or("");
  if (!setting_) {
    const std::optional<std::string> named = Environment("KORVANT_PRINTER");
    // An empty KORVANT_PRINTER counts as not set, while an empty `setting_` is used as it stands.
    target = named && !named->empty() ? *named : kDefaultTarget;
  }
  if (!target.empty() && target[0] == '|') {
    target_ = std::make_unique<CommandTarget>(target.substr(1));
    return {target_.get(), nullptr};
  }
  const std::optional<std::string> pdf_command = PdfCommand(target);
  if (pdf_command || IsPdfTarget(target)) {
    if (!pdf_) pdf_ = std::make_unique<PdfRenderer>();
    // Read again for each PDF job, though the renderer itself is kept.
    pdf_->SetPaperSetting(Environment("KORVANT_PDF_PAPER"));
    if (pdf_command) {
      target_ = std::make_unique<CommandTarget>(*pdf_command);
    } else {
      target_ = std::make_unique<PdfFileTarget>(files_, target, process_id_, ProcessRuns);
    }
    return {target_.get(), pdf_.get()};
  }
  target_ = std::make_unique<FileTarget>(target);
  return {target_.get(), nullptr};
}

}  // namespace korvant
