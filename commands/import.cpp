#include "commands/import.h"

#include <map>
#include <memory>
#include <vector>

#include "commands/csv.h"
#include "commands/import_row.h"
#include "commands/import_words.h"
#include "commands/open_catalogue.h"
#include "commands/step_writing.h"
#include "core/field_table.h"
#include "core/outside_text.h"
#include "core/plural.h"
#include "core/thousands.h"
#include "storage/catalogue.h"
#include "storage/index.h"
#include "storage/rebuild_step.h"
#include "storage/save_lock.h"

namespace korvant {

namespace {

constexpr int kKeyField = 1;

// Why the catalogue refused an add, in the program's words for the same.
std::string RefusedAdd(IndexStatus status, const Catalogue& catalogue) {
  switch (status) {
    case IndexStatus::kOk:
      return "";
    case IndexStatus::kNotFound:
      return "NOT FOUND";
    case IndexStatus::kDamaged:
      return "Index file KORVANT.ISI is damaged - nothing changed: run korvant rebuild";
    case IndexStatus::kFull:
      return catalogue.FullWords();
  }
  return "";
}

// What the import says, in file order, one line each on standard error,
// and the counts of each kind for the summary.
class Sayer {
 public:
  Sayer(CommandEnv& env, std::string name) : env_(env), name_(std::move(name)) {}

  // The line quotes the file's own text (a header cell, a value): never raw.
  void Say(const ImportSaying& said) {
    env_.streams.Err(OutsideText(name_ + ":" + std::to_string(said.line) + ": " + said.words) + "\n");
    if (!said.goes_on) Count(said.kind);
  }
  // About the catalogue, not the file.
  void SayCatalogue(ImportKind kind, const std::string& words) {
    SayError(env_, words);
    Count(kind);
  }
  int Problems() const { return problems_; }
  // "; 2 notes (cut: 1, replaced: 1)", or "".
  std::string Notes() const {
    const std::string notes = import_words::NoteCounts(counts_);
    return notes.empty() ? "" : "; " + notes;
  }
  // The last line when something was wrong.
  void Refuse() const {
    const std::string notes = import_words::NoteCounts(counts_);
    SayError(env_, name_ + ": " + import_words::ProblemCounts(counts_) + (notes.empty() ? "" : " and " + notes) +
                       "; nothing imported");
  }

 private:
  void Count(ImportKind kind) {
    ++counts_[kind];
    if (!IsNote(kind)) ++problems_;
  }
  CommandEnv& env_;
  std::string name_;
  std::map<ImportKind, int> counts_;
  int problems_ = 0;
};

// The rows that passed, as the records the form's Add makes, in file order.
struct Checked {
  std::string records;  // one record after the other
  std::vector<int> lines;
  int Count() const { return static_cast<int>(lines.size()); }
};

int SayReadFailure(CommandEnv& env, const ImportInput& input, const Status& failed) {
  if (input.standard_input) return SayStandardInputUnreadable(env, failed);
  SayError(env, failed.ForStderr());
  return kExitCannot;
}

// The file's rows, read as a stream and checked as they come; at most
// `room` rows are read, and none after the first problem that ends the
// reading. -1 when the input could not be read (said); else 0.
int ReadRows(CommandEnv& env, const FieldTable& table, const ImportOptions& options, ImportInput& input, int room,
             Sayer& sayer, Checked& checked) {
  ImportRows rows(table, options);
  CsvReader csv(*input.input);
  CsvRow row;
  RecordBuffer record(table);
  std::vector<ImportSaying> said;
  bool header = false;
  int count = 0;
  for (;;) {
    const CsvReader::Got got = csv.Next(row);
    if (got == CsvReader::Got::kReadError) return SayReadFailure(env, input, csv.ReadError()), -1;
    if (got == CsvReader::Got::kEnd) break;
    const int line = got == CsvReader::Got::kRow ? row.line : csv.ProblemLine();
    if (header && ++count > room) {
      sayer.Say({ImportKind::kTooManyRows, line, import_words::TooManyRows(room)});
      break;
    }
    if (got == CsvReader::Got::kProblem) {
      const ImportKind kind = csv.Problem() == CsvReader::Fault::kRowTooLong ? ImportKind::kRowTooLong
                              : csv.Problem() == CsvReader::Fault::kCrAlone  ? ImportKind::kLineEnds
                                                                             : ImportKind::kQuoting;
      sayer.Say({kind, line, import_words::Quoting(csv.Problem())});
      if (!header) break;  // no header to read the rest by
      continue;
    }
    if (!header) {
      header = true;
      const std::vector<ImportSaying> wrong = rows.Header(row);
      for (const ImportSaying& s : wrong) sayer.Say(s);
      if (!wrong.empty()) break;  // the rows cannot be read by this header
      continue;
    }
    said.clear();
    const bool sound = rows.Row(row, record, said);
    for (const ImportSaying& s : said) sayer.Say(s);
    // Once something is wrong nothing is imported: no record is kept.
    if (sound && sayer.Problems() == 0) {
      checked.records += record.Text();
      checked.lines.push_back(row.line);
    }
  }
  if (!header && sayer.Problems() == 0) sayer.Say({ImportKind::kNoHeader, 1, import_words::NoHeader()});
  return 0;
}

// Adds each record to the catalogue in memory with the form's own Add.
// False after a refusal (said: nothing is changed).
bool AddAll(CommandEnv& env, const std::string& name, Catalogue& catalogue, const FieldTable& table,
            const Checked& checked) {
  RecordBuffer record(table);
  const size_t length = static_cast<size_t>(table.RecordLength());
  for (int i = 0; i < checked.Count(); ++i) {
    const std::string bytes = checked.records.substr(static_cast<size_t>(i) * length, length);
    record.Bytes().assign(bytes.begin(), bytes.end());
    const StoreResult stored = catalogue.Add(KeyValue(record.FieldView(kKeyField)), record);
    if (stored.status != IndexStatus::kOk) {
      SayError(env, name + ":" + std::to_string(checked.lines[static_cast<size_t>(i)]) +
                        ": not added: " + RefusedAdd(stored.status, catalogue) + "; nothing imported");
      return false;
    }
  }
  return true;
}

// The import's writes: under the session lock (a writer's open, which
// finishes a stopped step), the adds on a copy of the catalogue in memory,
// then the three files written whole under their .NEW names and put in
// place through the intent file, all under the save lock.
int WriteImport(CommandEnv& env, const FieldTable& table, const std::string& name, const Checked& checked,
                const std::string& notes) {
  Files& files = env.files;
  std::unique_ptr<DataFile> session;
  std::unique_ptr<FileLock> saving;
  // A stopped step is finished and said before the rows are added: a
  // stopped import's rows are in now, and this one's come on top of them.
  if (int status = OpenForStep(env, table.RecordLength(), session, saving); status != kExitDone) return status;
  // The copy is read as a reader reads, under the save lock shared: no one
  // else writes while the session lock is held.
  saving.reset();
  std::unique_ptr<Catalogue> copy;
  const CatalogueOpen opened = Catalogue::OpenReadOnly(files, table, copy);
  if (!opened.status.ok()) return SayOpenRefusal(env, opened.status);
  // The files were read before the rows; they may have changed since.
  if (opened.disagreed) {
    SayError(env, import_words::CatalogueToMend());
    return kExitDataFault;
  }
  if (const int room = copy->Room(); checked.Count() > room) {
    SayError(env, name + ": " + GroupThousands(checked.Count()) + " rows, more than the catalogue has room for (" +
                      GroupThousands(room) + "); nothing imported");
    return kExitDataFault;
  }
  if (!AddAll(env, name, *copy, table, checked)) return kExitDataFault;
  std::vector<NewFile> new_files;
  for (const char* file : {kDataFileName, kIndexFileName, kMapFileName}) new_files.push_back({file, copy->Bytes(file)});
  copy.reset();

  std::unique_ptr<File> new_data;
  const auto take_save_lock = [&] {
    if (Status locked = LockForSaving(files, saving); !locked.ok()) throw FileError(locked);
    return std::vector<std::string>{};
  };
  if (int status = PutStepInPlace(env, StepKind::kImport, new_files, take_save_lock, new_data); status != kExitDone)
    return status;
  env.streams.Out(name + ": " + Counted(checked.Count(), "record", "records") + " added" + notes + "\n");
  return kExitDone;
}

}  // namespace

std::string CheckMapOption(const std::string& from_to, std::pair<std::string, std::string>& parsed) {
  const size_t equals = from_to.rfind('=');
  if (equals == std::string::npos || equals == 0)
    return "--map " + from_to + ": not FROM=TO (the file's column FROM read as the catalogue's column TO)";
  parsed = {from_to.substr(0, equals), from_to.substr(equals + 1)};
  const FieldTable table = FieldTable::BuiltIn();
  for (int f = 1; f <= table.Count(); ++f)
    if (table.IsStored(f) && table.Label(f) == parsed.second) return "";
  return "--map " + from_to + ": " + parsed.second + " is not one of " + import_words::TheColumns(table);
}

ImportInput OpenImportInput(CommandEnv& env, const std::string& file) {
  ImportInput input;
  if (file == "-") {
    input.name = "(standard input)";
    input.standard_input = true;
    input.input = &env.streams.StandardInput();
    return input;
  }
  input.name = OutsideText(file);  // as every message shows it
  std::unique_ptr<InputFile> opened;
  input.problem = InputFile::Open(env.files, file, opened);
  input.file = std::move(opened);
  input.input = input.file.get();
  return input;
}

int RunImport(CommandEnv& env, const ImportOptions& options, ImportInput& input) {
  if (!input.problem.ok()) return SayOpenRefusal(env, input.problem);
  const FieldTable table = FieldTable::BuiltIn();
  Sayer sayer(env, input.name);
  // A program that holds the folder turns the import away before the file
  // is read (its lock is taken for good before the writes).
  if (std::unique_ptr<File> probe; !options.dry_run) {
    if (Status held = env.files.OpenShared(kDataFileName, probe); held.kind() == Status::Kind::kInUse)
      return SayOpenRefusal(env, held);
  }

  // The catalogue as it stands, read into memory: the room it has for rows,
  // and whether it needs mending. A dry run makes its adds on this copy.
  std::unique_ptr<Catalogue> catalogue;
  CatalogueOpen opened;
  if (int status = OpenForReading(env, table, false, catalogue, opened); status != kExitDone) return status;
  if (opened.disagreed) sayer.SayCatalogue(ImportKind::kCatalogueToMend, import_words::CatalogueToMend());
  const int room = catalogue->Room();
  if (!options.dry_run) catalogue.reset();  // the import makes its copy under its own lock

  Checked checked;
  if (ReadRows(env, table, options, input, room, sayer, checked) != 0) return kExitCannot;
  if (sayer.Problems() > 0) {
    sayer.Refuse();
    return kExitDataFault;
  }
  if (options.dry_run) {
    if (!AddAll(env, input.name, *catalogue, table, checked)) return kExitDataFault;
    env.streams.Out(input.name + ": " + Counted(checked.Count(), "record", "records") +
                    " checked; none added (--dry-run)" + sayer.Notes() + "\n");
    return kExitDone;
  }
  if (checked.Count() == 0) {
    env.streams.Out(input.name + ": no records to add" + sayer.Notes() + "\n");
    return kExitDone;  // and no catalogue made for nothing
  }
  return WriteImport(env, table, input.name, checked, sayer.Notes());
}

int RunImportTemplate(CommandEnv& env) {
  const FieldTable table = FieldTable::BuiltIn();
  std::vector<std::string> labels;
  for (int f = 1; f <= table.Count(); ++f)
    if (table.IsStored(f)) labels.push_back(table.Label(f));
  std::string row;
  AppendCsvRow(row, labels);
  env.streams.Out(row);
  return kExitDone;
}

}  // namespace korvant
