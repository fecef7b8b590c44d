/*
 * Opens the data file for a command and puts a prepared change in place as a step, reporting
 * failures and returning an exit code. PutStepInPlace prepares, clears earlier new files, writes
 * the step, then finishes it. What a failure leaves behind depends on how far that got: an
 * exception before the finish removes the new files, while later ones leave the step to the next
 * open.
 */
#include "commands/step_writing.h"

#include "commands/open_catalogue.h"

namespace korvant {

namespace {

std::string LeftToTheNextOpen(StepKind kind) { return " (the next open finishes the " + StepNoun(kind) + ")"; }

}  // namespace

int OpenForStep(CommandEnv& env, int record_length, std::unique_ptr<DataFile>& data,
                std::unique_ptr<FileLock>& saving) {
  StepKind finished = StepKind::kNone;
  if (Status opened = OpenDataFinishingStep(env.files, record_length, data, finished, saving); !opened.ok())
    return SayOpenRefusal(env, opened);
  if (finished != StepKind::kNone)
    env.streams.Out("Finished the renames of " + StepName(finished) + " that had been stopped.\n");
  return kExitDone;
}

int PutStepInPlace(CommandEnv& env, StepKind kind, const std::vector<NewFile>& new_files,
                   const std::function<std::vector<std::string>()>& prepare, std::unique_ptr<File>& new_data) {
  Files& files = env.files;
  try {
    const std::vector<std::string> by_rename = prepare();
    RemoveNewFiles(files);
    // A returned failure, unlike an exception, removes nothing.
    if (Status written = WriteStep(files, kind, new_files, by_rename, new_data); !written.ok()) {
      SayError(env, written.ForStderr() + LeftToTheNextOpen(kind));
      return kExitCannot;
    }
  } catch (const FileError& e) {
    new_data.reset();  // its lock let go before it is removed
    // A second failure is dropped so that the first is the one reported.
    try {
      RemoveNewFiles(files);
    } catch (const FileError&) {
    }
    SayError(env, std::string(e.what()) + " (the catalogue is as it was)");
    return kExitCannot;
  }
  try {
    FinishStep(files);
  } catch (const FileError& e) {
    SayError(env, std::string(e.what()) + LeftToTheNextOpen(kind));
    return kExitCannot;
  }
  return kExitDone;
}

}  // namespace korvant
