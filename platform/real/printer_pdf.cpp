#include "platform/real/printer_pdf.h"

#include <cstdlib>
#include <span>
#include <unistd.h>

#include "core/bytes.h"
#include "platform/real/real_platform.h"

namespace korvant {

namespace {

constexpr std::string_view kExtension = ".pdf";
// How far NAME-n goes before the target gives up: a folder holding that
// many of one report is taken to be a fault, not a wish for one more.
constexpr int kMostFiles = 9999;

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool SameLetters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool IsPdfTarget(std::string_view target) {
  if (!target.empty() && target[0] == '|') return false;
  return target.size() > kExtension.size() && SameLetters(target.substr(target.size() - kExtension.size()), kExtension);
}

std::string PdfFileName(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t stem = name.size() - kExtension.size();
  return name.substr(0, stem) + "-" + std::to_string(n) + name.substr(stem);
}

bool PaperFromSetting(const char* setting, pdf::Paper& paper) {
  if (!setting || !*setting || SameLetters(setting, "letter")) {
    paper = pdf::Paper::kLetter;
    return true;
  }
  if (SameLetters(setting, "a4")) {
    paper = pdf::Paper::kA4;
    return true;
  }
  return false;
}

PdfPrinterTarget::PdfPrinterTarget() : own_files_(std::make_unique<RealFiles>()), files_(*own_files_) {}

PdfPrinterTarget::PdfPrinterTarget(Files& files) : files_(files) {}

PdfPrinterTarget::~PdfPrinterTarget() = default;

PdfPrinterTarget::Outcome PdfPrinterTarget::EndJob(const std::string& name) {
  pdf::LaidOutJob job = layout_.TakeJob();
  if (job.pages.empty()) return {};
  Outcome outcome;
  const std::string failed = "PDF not written: ";
  pdf::Paper paper;
  const char* setting = std::getenv("KORVANT_PDF_PAPER");
  if (!PaperFromSetting(setting, paper)) {
    outcome.error = failed + "KORVANT_PDF_PAPER is " + setting + ", not letter or a4";
    return outcome;
  }
  pdf::PdfResult pdf = pdf::WritePdf(job.pages, paper);
  if (!pdf.ok()) {
    outcome.error = failed + pdf.error;
    return outcome;
  }
  // The printer names its target after the reason.
  if (const Status written = Write(name, pdf.bytes, outcome.file); !written.ok())
    outcome.error = failed + written.reason();
  return outcome;
}

// The whole file under a temporary name beside its place, synced, then
// linked to the first free name: a reader never sees half a PDF, and no
// file already there is replaced.
Status PdfPrinterTarget::Write(const std::string& name, const std::string& bytes, std::string& file) {
  // The process's own temporary name: two programs printing to one name
  // never share it.
  const std::string temp = name + "." + std::to_string(::getpid()) + ".tmp";
  // A temporary left by a run that was killed goes first.
  if (Status removed = files_.Remove(temp); !removed.ok()) return removed;
  std::unique_ptr<File> made;
  if (Status created = files_.CreateNew(temp, made); !created.ok()) return created;
  Status why;
  try {
    made->WriteAt(0, AsBytes(bytes));
    made->Sync();
    made.reset();
    for (int n = 1; n <= kMostFiles && file.empty(); ++n) {
      if (files_.LinkNew(temp, PdfFileName(name, n))) file = PdfFileName(name, n);
    }
    if (file.empty()) why = Status::System(name, "every name up to " + PdfFileName(name, kMostFiles) + " is taken");
  } catch (const FileError& e) {
    why = e.status();
  }
  made.reset();
  // Only a temporary name is left over when this fails; the outcome stands.
  (void)files_.Remove(temp);
  return why;
}

}  // namespace korvant
