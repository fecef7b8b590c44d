#include "commands/pdf_command.h"

#include "core/plural.h"
#include "pdf/stream_layout.h"

namespace korvant {

namespace {

constexpr const char* kStandard = "-";

// The printer file whole; false with the reason when it cannot be read.
bool ReadPrinterFile(CommandEnv& env, const std::string& name, std::string& bytes, std::string& why) {
  if (name == kStandard) {
    bytes = env.streams.ReadInput();
    return true;
  }
  switch (env.files.Kind(name)) {
    case FileKind::kMissing:
      why = "No such file or directory";
      return false;
    case FileKind::kFolder:
      why = "it is a folder";
      return false;
    case FileKind::kOther:
      // A pipe or a device has no length to read it by.
      why = "not a regular file (give - to read standard input)";
      return false;
    case FileKind::kRegular:
      break;
  }
  try {
    OpenResult opened = env.files.Open(name, OpenMode::kReadOnly);
    if (opened.status != OpenStatus::kOk) {
      why = opened.message;
      return false;
    }
    bytes.resize(static_cast<size_t>(opened.file->Length()));
    bytes.resize(opened.file->ReadAt(0, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size())));
  } catch (const FileError& e) {
    why = e.reason();
    return false;
  }
  return true;
}

// "" when OUT holds the PDF, else the line that says why not.
std::string WriteOutput(CommandEnv& env, const std::string& name, const std::string& pdf) {
  if (name == kStandard) {
    env.streams.Out(pdf);
    return {};
  }
  const FileKind kind = env.files.Kind(name);
  if (kind == FileKind::kFolder) return "cannot write " + name + ": it is a folder";
  // Renaming over a device (/dev/stdout is a link to one) would replace
  // the system's own file; such a name is only ever written through.
  if (kind == FileKind::kOther || env.files.IsLink(name)) {
    const std::string why = env.files.WriteInPlace(name, pdf);
    return why.empty() ? std::string() : "cannot write " + name + ": " + why;
  }
  return ReplaceWholeFile(env.files, name, pdf);
}

}  // namespace

int RunPdf(CommandEnv& env, const PdfOptions& options) {
  std::string printed, why;
  if (!ReadPrinterFile(env, options.in, printed, why)) {
    SayError(env, "cannot read " + options.in + ": " + why);
    return kExitCannot;
  }
  pdf::StreamLayout layout;
  layout.Feed(printed);
  pdf::LaidOutJob job = layout.TakeJob();
  pdf::PdfResult pdf = pdf::WritePdf(job.pages, options.paper);
  if (!pdf.ok()) {
    SayError(env, "cannot make the PDF: " + pdf.error);
    return kExitCannot;
  }
  if (std::string failed = WriteOutput(env, options.out, pdf.bytes); !failed.empty()) {
    SayError(env, failed);
    return kExitCannot;
  }
  if (job.skipped_controls > 0) {
    SayError(env, "skipped " + Counted(job.skipped_controls, "control code", "control codes") +
                      " the printer does not know");
  }
  return kExitDone;
}

}  // namespace korvant
