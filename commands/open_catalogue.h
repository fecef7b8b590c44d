// The opens the commands share: the catalogue's files in the current folder
// as a reader, with the one-line refusals every command gives (the program
// holds the folder, the files cannot be opened). The writers' open is in
// commands/step_writing.h.
#pragma once

#include <memory>

#include "commands/command.h"
#include "storage/catalogue.h"

namespace korvant {

// Says why a file did not open (`status` not ok) and returns the exit
// status: the one line every command gives.
int SayOpenRefusal(CommandEnv& env, const Status& status);

// Opens as a reader (Catalogue::OpenReadOnly); `must_exist`: a folder with
// no data file is refused too, since a reader creates nothing. Returns
// kExitDone with `out` set, or the exit status after saying why.
int OpenForReading(CommandEnv& env, const FieldTable& table, bool must_exist, std::unique_ptr<Catalogue>& out,
                   CatalogueOpen& opened);

}  // namespace korvant
