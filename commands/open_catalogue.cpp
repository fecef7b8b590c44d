#include "commands/open_catalogue.h"

namespace korvant {

int SayOpenRefusal(CommandEnv& env, DataOpenStatus status, const std::string& message) {
  if (status == DataOpenStatus::kInUse) {
    SayError(env, std::string(kDataFileName) + ": the catalogue is in use (korvant is running on this folder); "
                                               "try again when it has ended");
  } else {
    SayError(env, std::string(kDataFileName) + ": cannot open: " + message);
  }
  return kExitCannot;
}

int OpenForReading(CommandEnv& env, const FieldTable& table, bool must_exist, std::unique_ptr<Catalogue>& out,
                   CatalogueOpen& opened) {
  const FileKind kind = env.files.Kind(kDataFileName);
  if (kind == FileKind::kMissing && must_exist) {
    SayError(env, std::string(kDataFileName) + ": no catalogue in this folder");
    return kExitCannot;
  }
  if (kind != FileKind::kMissing && kind != FileKind::kRegular) {
    SayError(env, std::string(kDataFileName) + ": not a regular file");
    return kExitCannot;
  }
  opened = Catalogue::OpenReadOnly(env.files, table, out);
  return opened.status == DataOpenStatus::kOk ? kExitDone : SayOpenRefusal(env, opened.status, opened.message);
}

int OpenForWriting(CommandEnv& env, const FieldTable& table, std::unique_ptr<Catalogue>& out,
                   CatalogueOpen& opened) {
  opened = Catalogue::Open(env.files, table, out);
  return opened.status == DataOpenStatus::kOk ? kExitDone : SayOpenRefusal(env, opened.status, opened.message);
}

}  // namespace korvant
