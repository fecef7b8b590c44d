// The printer's targets as KORVANT_PRINTER names them, chosen as each print
// job starts (the setting is read then):
//
//   not set                 appended to LPT1.PRN in the current folder
//   a file or a device      appended to            (platform/real/printer_targets.h)
//   "|command args"         the job on its input   (platform/real/printer_targets.h)
//   a name ending in .pdf   each job a PDF file    (pdf/pdf_target.h)
//   "pdf|command args"      each job's PDF on its input (both)
//
// The PDF renderer is made at the first PDF job and kept for the run, so the
// printer's settings carry from one job to the next, a file's or a
// command's.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pdf/pdf_target.h"
#include "platform/byte_target.h"
#include "platform/files.h"

namespace korvant {

class PrinterSetting : public TargetChooser {
 public:
  // `setting` stands in place of KORVANT_PRINTER (tests); `process_id` goes
  // into a PDF's temporary name.
  PrinterSetting(Files& files, int process_id, std::optional<std::string> setting = std::nullopt);
  ~PrinterSetting() override;

  JobTarget ForJob() override;

 private:
  Files& files_;
  int process_id_;
  std::optional<std::string> setting_;
  std::unique_ptr<ByteTarget> target_;  // the current job's
  std::unique_ptr<PdfRenderer> pdf_;
};

}  // namespace korvant
