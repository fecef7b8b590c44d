#include "pdf/pdf_target.h"

#include <span>
#include <vector>

#include "core/ascii_case.h"
#include "core/bytes.h"

namespace korvant {

namespace {

constexpr std::string_view kExtension = ".pdf";
constexpr std::string_view kCommandPrefix = "pdf|";
// How far NAME-n goes before the target gives up: a folder holding that
// many of one report is taken to be a fault, not a wish for one more.
constexpr int kMostFiles = 9999;

}  // namespace

bool IsPdfTarget(std::string_view target) {
  if ((!target.empty() && target[0] == '|') || PdfCommand(target)) return false;
  return target.size() > kExtension.size() &&
         SameIgnoringAsciiCase(target.substr(target.size() - kExtension.size()), kExtension);
}

std::optional<std::string> PdfCommand(std::string_view target) {
  if (target.size() < kCommandPrefix.size() ||
      !SameIgnoringAsciiCase(target.substr(0, kCommandPrefix.size()), kCommandPrefix)) {
    return std::nullopt;
  }
  return std::string(target.substr(kCommandPrefix.size()));
}

std::string PdfFileName(const std::string& name, int n) {
  if (n <= 1) return name;
  const size_t stem = name.size() - kExtension.size();
  return name.substr(0, stem) + "-" + std::to_string(n) + name.substr(stem);
}

bool PaperFromSetting(const char* setting, pdf::Paper& paper) {
  if (!setting || !*setting || SameIgnoringAsciiCase(setting, "letter")) {
    paper = pdf::Paper::kLetter;
    return true;
  }
  if (SameIgnoringAsciiCase(setting, "a4")) {
    paper = pdf::Paper::kA4;
    return true;
  }
  return false;
}

JobRenderer::Rendered PdfRenderer::EndJob() {
  pdf::LaidOutJob job = layout_.TakeJob();
  if (job.pages.empty()) return {};
  pdf::Paper paper;
  const char* setting = paper_setting_ ? paper_setting_->c_str() : nullptr;
  if (!PaperFromSetting(setting, paper)) {
    return {{}, "KORVANT_PDF_PAPER is " + *paper_setting_ + ", not letter or a4"};
  }
  pdf::PdfResult pdf = pdf::WritePdf(job.pages, paper);
  if (!pdf.ok()) return {{}, pdf.error};
  return {std::move(pdf.bytes), {}};
}

PdfFileTarget::PdfFileTarget(Files& files, std::string name, int process_id, ProcessRuns process_runs)
    : files_(files),
      name_(std::move(name)),
      process_id_(process_id),
      process_runs_(std::move(process_runs)),
      temporary_(name_ + "." + std::to_string(process_id) + ".tmp") {}

PdfFileTarget::~PdfFileTarget() {
  if (file_) Abandon();
}

namespace {

// The temporaries of `name` that jobs of processes no longer running left:
// NAME.<process id>.tmp beside it.
void RemoveKilledJobsTemporaries(Files& files, const std::string& name, int own_id,
                                 const PdfFileTarget::ProcessRuns& process_runs) {
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const std::string stem = name.substr(folder.size()) + ".";
  constexpr std::string_view kTemporary = ".tmp";
  std::vector<std::string> names;
  if (!files.ListFolder(folder, names).ok()) return;  // nothing is lost by leaving them
  for (const std::string& entry : names) {
    if (entry.size() <= stem.size() + kTemporary.size() || entry.compare(0, stem.size(), stem) != 0 ||
        !entry.ends_with(kTemporary))
      continue;
    const std::string id = entry.substr(stem.size(), entry.size() - stem.size() - kTemporary.size());
    if (id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) continue;
    const int process = std::stoi(id);
    if (process != own_id && !process_runs(process)) (void)files.Remove(folder + entry);
  }
}

}  // namespace

ByteTarget::Result PdfFileTarget::Open() {
  failed_ = false;
  written_ = 0;
  // A temporary left by a run of this process that was killed goes first,
  // and those of killed runs of other processes with it.
  if (Status removed = files_.Remove(temporary_); !removed.ok()) return Failed(removed.reason());
  if (process_runs_) RemoveKilledJobsTemporaries(files_, name_, process_id_, process_runs_);
  if (Status created = files_.CreateNew(temporary_, file_); !created.ok()) return Failed(created.reason());
  return {};
}

ByteTarget::Result PdfFileTarget::Offer(std::string_view bytes) {
  try {
    file_->WriteAt(written_, AsBytes(bytes));
  } catch (const FileError& e) {
    failed_ = true;
    return Failed(e.status().reason());
  }
  written_ += static_cast<int64_t>(bytes.size());
  return Taken(bytes.size());
}

ByteTarget::Closed PdfFileTarget::Close(int) {
  Closed closed;
  try {
    if (!failed_) {
      file_->Sync();
      file_.reset();
      for (int n = 1; n <= kMostFiles && closed.delivered.empty(); ++n) {
        if (files_.LinkNew(temporary_, PdfFileName(name_, n))) closed.delivered = PdfFileName(name_, n);
      }
      if (closed.delivered.empty()) closed.why = "every name up to " + PdfFileName(name_, kMostFiles) + " is taken";
    }
  } catch (const FileError& e) {
    // Linked, but the folder could not be synced after it: the PDF is there
    // whole, and is no failure to write it.
    if (e.status().kind() == Status::Kind::kNotSynced)
      closed.delivered = e.status().file();
    else
      closed.why = e.status().reason();
  }
  file_.reset();
  RemoveTemporary();
  return closed;
}

void PdfFileTarget::Abandon() {
  file_.reset();
  RemoveTemporary();
}

void PdfFileTarget::RemoveTemporary() {
  // Only a temporary name is left over when this fails; the outcome stands.
  (void)files_.Remove(temporary_);
}

}  // namespace korvant
