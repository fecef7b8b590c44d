#include "commands/pdf_command.h"

#include <memory>

#include "core/plural.h"
#include "pdf/stream_layout.h"
#include "platform/input.h"

namespace korvant {

namespace {

constexpr const char* kStandard = "-";

// The printer file fed to `layout` as it is read; a read that fails ends
// it with its Status, standard input's as a file's.
Status FeedPrinterFile(CommandEnv& env, const std::string& name, pdf::StreamLayout& layout) {
  std::unique_ptr<InputFile> file;
  Input* input = &env.streams.StandardInput();
  if (name != kStandard) {
    if (Status opened = InputFile::Open(env.files, name, file); !opened.ok()) return opened;
    input = file.get();
  }
  for (std::string chunk;;) {
    if (Status read = input->Read(chunk); !read.ok()) return read;
    if (chunk.empty()) return {};
    layout.Feed(chunk);
  }
}

// OUT holding the PDF, or why not.
Status WriteOutput(CommandEnv& env, const std::string& name, const std::string& pdf) {
  if (name == kStandard) {
    env.streams.Out(pdf);
    return {};
  }
  const FileKind kind = env.files.Kind(name);
  if (kind == FileKind::kFolder) return Status::NotRegular(name);
  // Renaming over a device (/dev/stdout is a link to one) would replace
  // the system's own file; such a name is only ever written through.
  if (kind == FileKind::kOther || env.files.IsLink(name)) return env.files.WriteInPlace(name, pdf);
  // The user named OUT, not its temporary: a failure is said of OUT.
  const Status replaced = ReplaceWholeFile(env.files, name, pdf);
  return replaced.ok() ? replaced : replaced.About(name);
}

}  // namespace

int RunPdf(CommandEnv& env, const PdfOptions& options) {
  pdf::StreamLayout layout;
  if (Status read = FeedPrinterFile(env, options.in, layout); !read.ok()) {
    if (options.in == kStandard) return SayStandardInputUnreadable(env, read);
    SayError(env, read.ForStderr());
    return kExitCannot;
  }
  pdf::LaidOutJob job = layout.TakeJob();
  pdf::PdfResult pdf = pdf::WritePdf(job.pages, options.paper);
  if (!pdf.ok()) {
    SayError(env, "cannot make the PDF: " + pdf.error);
    return kExitCannot;
  }
  if (Status written = WriteOutput(env, options.out, pdf.bytes); !written.ok()) {
    SayError(env, written.ForStderr());
    return kExitCannot;
  }
  if (job.skipped_controls > 0) {
    SayError(env, "skipped " + Counted(job.skipped_controls, "control code", "control codes") +
                      " the printer does not know");
  }
  return kExitDone;
}

}  // namespace korvant
