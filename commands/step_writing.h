// How a command that writes the catalogue by a step (import, rebuild:
// storage/rebuild_step.h) opens the folder and puts its new files in place,
// with the lines both say.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/command.h"
#include "storage/data_file.h"
#include "storage/rebuild_step.h"

namespace korvant {

// Opens the data file as the writer (OpenDataFinishingStep: the session
// lock, and the save lock in `saving`); a stopped step is finished first and
// said on standard output ("Finished the renames of an import that had been
// stopped."). Returns kExitDone, or the exit status after saying why not.
int OpenForStep(CommandEnv& env, int record_length, std::unique_ptr<DataFile>& data, std::unique_ptr<FileLock>& saving);

// Runs `prepare` (which returns the files WriteStep renames to backups),
// removes the left-overs of a step stopped before its intent file, writes
// the step and finishes it. A failure before the intent file removes the
// new files: "... (the catalogue is as it was)"; one after it leaves the
// step to the next open: "... (the next open finishes the import)".
// Returns kExitDone once the new files are in place, else the exit status.
int PutStepInPlace(CommandEnv& env, StepKind kind, const std::vector<NewFile>& new_files,
                   const std::function<std::vector<std::string>()>& prepare, std::unique_ptr<File>& new_data);

}  // namespace korvant
