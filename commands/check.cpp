#include "commands/check.h"

#include <vector>

#include "commands/open_catalogue.h"

#include "platform/files_overlay.h"
#include "storage/catalogue_files.h"
#include "storage/rebuild_step.h"
#include "storage/save_lock.h"

namespace korvant {

int RunCheck(CommandEnv& env) {
  const FieldTable table = FieldTable::BuiltIn();
  try {
    if (env.files.Kind(kDataFileName) != FileKind::kRegular && !StepPending(env.files)) {
      SayError(env, std::string(kDataFileName) + ": no catalogue in this folder");
      return kExitCannot;
    }
    std::vector<std::string> lines;
    {
      // Everything is read under the save lock, shared; the lines are
      // written once it is let go.
      std::unique_ptr<FileLock> reading;
      if (Status locked = LockForReading(env.files, reading); !locked.ok()) return SayOpenRefusal(env, locked);
      // The folder as the next open will see it once a stopped rebuild is
      // finished, and over it writes that stay in memory: the index's own
      // open creates a missing file, here only in memory.
      FinishedStepView view(env.files);
      if (view.Kind(kDataFileName) != FileKind::kRegular) {
        SayError(env, std::string(kDataFileName) + ": no catalogue in this folder");
        return kExitCannot;
      }
      OverlayFiles files(view);
      std::unique_ptr<DataFile> data;
      if (Status opened = DataFile::Open(files, kDataFileName, table.RecordLength(), data); !opened.ok())
        return SayOpenRefusal(env, opened);
      std::unique_ptr<IndexTree> tree;
      if (Status opened = IndexTree::Open(files, tree); !opened.ok()) return SayOpenRefusal(env, opened);
      for (const Finding& finding : Examine(*tree, *data, table).findings) lines.push_back(CheckSentence(finding));
      if (view.Pending())
        lines.insert(lines.begin(), std::string(kIntentFileName) + ": " + StepName(view.PendingKind()) +
                                        " was stopped among its renames: the next open finishes it");
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    env.streams.Out(out);
    return lines.empty() ? kExitDone : kExitDataFault;
  } catch (const FileError& e) {
    SayError(env, e.what());
    return kExitCannot;
  }
}

}  // namespace korvant
