/*
 * Turns a failed open into one error line and an exit status, and opens the catalogue read-only
 * once the data file's name is known to be a regular file or, where allowed, missing.
 */
#include "commands/open_catalogue.h"

namespace korvant {

int SayOpenRefusal(CommandEnv& env, const Status& status) {
  SayError(env, status.ForStderr());
  return kExitCannot;
}

int OpenForReading(CommandEnv& env, const FieldTable& table, bool must_exist, std::unique_ptr<Catalogue>& out,
                   CatalogueOpen& opened) {
  const FileKind kind = env.files.Kind(kDataFileName);
  if (kind == FileKind::kMissing && must_exist) {
    SayError(env, std::string(kDataFileName) + ": no catalogue in this folder");
    return kExitCannot;
  }
  // A missing file gets past this when `must_exist` is false.
  if (kind != FileKind::kMissing && kind != FileKind::kRegular)
    return SayOpenRefusal(env, Status::NotRegular(kDataFileName));
  opened = Catalogue::OpenReadOnly(env.files, table, out);
  return opened.status.ok() ? kExitDone : SayOpenRefusal(env, opened.status);
}

}  // namespace korvant
