#include "commands/rebuild.h"
#include "commands/open_catalogue.h"
#include "commands/step_writing.h"

#include <cstdint>

#include "core/bytes.h"
#include "core/coding.h"
#include "core/field_table.h"
#include "core/plural.h"
#include "core/record_buffer.h"
#include "core/thousands.h"
#include "storage/catalogue_files.h"
#include "storage/index.h"
#include "storage/rebuild_step.h"

namespace korvant {

namespace {

std::string Records(int64_t live) {
  return GroupThousands(live) + std::string(Plural(live, " live record", " live records"));
}

// The 50 reserved bytes of the old map file when it has a control record
// (read as far as it goes, as the open reads it); zeros otherwise.
ReservedBytes OldReservedBytes(Files& files) {
  ReservedBytes reserved{};
  std::unique_ptr<File> map;
  if (files.Open(kMapFileName, OpenMode::kReadOnly, map).ok() && map->Length() >= 6) ReadControlRecord(*map, reserved);
  return reserved;
}

class Rebuild {
 public:
  Rebuild(CommandEnv& env, const RebuildOptions& options) : env_(env), options_(options) {}
  int Run();

 private:
  // The names of the files kept. A file too long for its format is only
  // named in `by_rename`, to be renamed to its backup once the new files
  // are written.
  std::vector<std::string> KeepBackups(const std::vector<NewFile>& files, std::vector<std::string>& by_rename);

  CommandEnv& env_;
  const RebuildOptions& options_;
  std::unique_ptr<File> new_data_lock_;  // the new data file, locked until the end
};

std::vector<std::string> Rebuild::KeepBackups(const std::vector<NewFile>& files, std::vector<std::string>& by_rename) {
  std::vector<std::string> kept;
  for (const NewFile& f : files) {
    // A file that is not there has nothing to keep; an older backup of it
    // is left as it is.
    if (env_.files.Kind(f.name) != FileKind::kRegular) continue;
    std::unique_ptr<File> old;
    if (Status opened = env_.files.Open(f.name, OpenMode::kReadOnly, old); !opened.ok()) throw FileError(opened);
    // Too long for its format (past 32767 nodes, past its control record):
    // kept by a rename, never read whole to be copied. A data file that
    // long was refused before.
    const bool too_long = old->Length() > MostBytesHeld(f.name, FieldTable::BuiltIn().RecordLength());
    old.reset();
    if (too_long) {
      by_rename.push_back(f.name);
    } else if (Status kept_as = ReplaceWholeFile(env_.files, f.name + ".BAK", ReadWholeFile(env_.files, f.name));
               !kept_as.ok()) {
      throw FileError(kept_as);
    }
    kept.push_back(f.name + ".BAK");
  }
  return kept;
}

int Rebuild::Run() {
  Files& files = env_.files;
  const FieldTable table = FieldTable::BuiltIn();
  if (files.Kind(kDataFileName) != FileKind::kRegular && !StepPending(files)) {
    SayError(env_, std::string(kDataFileName) + ": no catalogue in this folder (nothing to rebuild from)");
    return kExitCannot;
  }
  std::unique_ptr<DataFile> data;
  // Held to the end: every write of the rebuild is made under the save lock.
  std::unique_ptr<FileLock> saving;
  if (int status = OpenForStep(env_, table.RecordLength(), data, saving); status != kExitDone) return status;

  const int64_t places = data->RecordPlaces();
  if (places > kMaxNodes) {
    SayError(env_, std::string(kDataFileName) + " holds " + GroupThousands(places) +
                       " records, more than an index can number (32,767): nothing was changed");
    return kExitDataFault;
  }
  // The keys of records 1..places ("" for a deleted one), and for a
  // compaction the live records themselves.
  std::vector<std::string> keys;
  std::string live_records;
  RecordBuffer buffer(table);
  int64_t live = 0;
  for (int n = 1; n <= places; ++n) {
    data->Read(n, buffer);
    const bool deleted = AllZero(buffer.Bytes().data(), buffer.Bytes().size());
    if (!deleted) {
      ++live;
      if (options_.compact) live_records += buffer.Text();
    }
    if (!deleted || !options_.compact) keys.push_back(deleted ? std::string() : KeyValue(buffer.FieldView(1)));
  }

  const BuiltIndex index = BuildIndex(keys, OldReservedBytes(files));
  std::vector<NewFile> new_files;
  if (options_.compact) new_files.push_back({kDataFileName, std::move(live_records)});
  new_files.push_back({kIndexFileName, index.index_bytes});
  new_files.push_back({kMapFileName, index.map_bytes});
  std::vector<std::string> kept;
  const auto keep_backups = [&] {
    std::vector<std::string> by_rename;
    kept = KeepBackups(new_files, by_rename);
    return by_rename;
  };
  if (int status = PutStepInPlace(env_, StepKind::kRebuild, new_files, keep_backups, new_data_lock_);
      status != kExitDone)
    return status;

  std::string said;
  if (options_.compact)
    said = "Compacted KORVANT.DAT: " + Records(live) + " numbered from 1, " + GroupThousands(places - live) +
           " deleted left out.\n";
  said += "Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: " + Records(live);
  if (!options_.compact) said += ", " + GroupThousands(places - live) + " deleted";
  said += ".\n";
  for (size_t i = 0; i < kept.size(); ++i)
    said += (i == 0 ? "The old files are kept as " : i + 1 == kept.size() ? " and " : ", ") + kept[i];
  if (!kept.empty()) said += ".\n";
  env_.streams.Out(said);
  return kExitDone;
}

}  // namespace

int RunRebuild(CommandEnv& env, const RebuildOptions& options) {
  try {
    return Rebuild(env, options).Run();
  } catch (const FileError& e) {
    SayError(env, e.what());
    return kExitCannot;
  }
}

}  // namespace korvant
