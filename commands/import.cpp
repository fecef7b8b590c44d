#include "commands/import.h"

#include <map>
#include <memory>
#include <vector>

#include "commands/csv.h"
#include "commands/open_catalogue.h"
#include "commands/record_text.h"
#include "core/outside_text.h"
#include "core/plural.h"
#include "storage/index.h"

namespace korvant {

namespace {

struct Row {
  int line = 0;
  RecordBuffer record;
};

// The rows as records, or the lines that say what is wrong with them.
class Checker {
 public:
  Checker(const FieldTable& table, const std::string& name) : table_(table), name_(name) {}

  void Check(std::string_view text) {
    std::vector<CsvRow> rows;
    std::vector<CsvProblem> csv_problems;
    ReadCsv(text, rows, csv_problems);
    // Quoting faults first, then the rest, each in line order.
    size_t next_csv = 0;
    auto csv_before = [&](int line) {
      for (; next_csv < csv_problems.size() && csv_problems[next_csv].line < line; ++next_csv)
        Say(csv_problems[next_csv].line, csv_problems[next_csv].what);
    };
    if (rows.empty()) {
      csv_before(1 << 30);
      if (problems_.empty()) Say(1, "row: no header row (the column names)");
      return;
    }
    csv_before(rows[0].line);
    if (!Header(rows[0])) {
      csv_before(1 << 30);
      return;
    }
    for (size_t i = 1; i < rows.size(); ++i) {
      csv_before(rows[i].line);
      Record(rows[i]);
    }
    csv_before(1 << 30);
  }

  const std::vector<std::string>& Problems() const { return problems_; }
  std::vector<Row>& Rows() { return rows_; }

 private:
  // The line quotes the file's own text (a header cell, a value): never raw.
  void Say(int line, const std::string& what) {
    problems_.push_back(OutsideText(name_ + ":" + std::to_string(line) + ": " + what));
  }

  bool Header(const CsvRow& header) {
    std::map<std::string, int> fields;
    for (int f = 1; f <= table_.Count(); ++f)
      if (table_.IsStored(f)) fields[table_.Label(f)] = f;
    std::map<int, size_t> seen;  // field -> its column
    bool sound = true;
    for (size_t column = 0; column < header.fields.size(); ++column) {
      const std::string& name = header.fields[column].text;
      auto it = fields.find(name);
      if (it == fields.end()) {
        Say(header.line, name +
                             ": not a column of the catalogue (the columns are named as korvant export names "
                             "them, case included)");
        sound = false;
      } else if (auto was = seen.find(it->second); was != seen.end()) {
        Say(header.line, name + ": named twice (columns " + std::to_string(was->second + 1) + " and " +
                             std::to_string(column + 1) + ")");
        sound = false;
      } else {
        seen[it->second] = column;
      }
      columns_.push_back(it == fields.end() ? 0 : it->second);
    }
    return sound;
  }

  void Record(const CsvRow& row) {
    if (row.fields.size() != columns_.size()) {
      Say(row.line, "row: " + Counted(row.fields.size(), "field", "fields") + " where the header has " +
                        std::to_string(columns_.size()));
      return;
    }
    std::vector<std::string> texts(static_cast<size_t>(table_.Count()) + 1);
    std::vector<int> lines(texts.size(), row.line);
    std::vector<bool> unreadable(texts.size(), false);  // already said: no second line for it
    bool sound = true;
    for (size_t column = 0; column < columns_.size(); ++column) {
      const int field = columns_[column];
      std::string problem;
      texts[static_cast<size_t>(field)] = TextToCodePage(row.fields[column].text, problem);
      lines[static_cast<size_t>(field)] = row.fields[column].line;
      if (!problem.empty()) {
        Say(row.fields[column].line, table_.Label(field) + ": " + problem);
        sound = false;
        unreadable[static_cast<size_t>(field)] = true;
        texts[static_cast<size_t>(field)] = " ";
      }
    }
    Row checked{row.line, RecordBuffer(table_)};
    for (const FieldProblem& p : TextsToRecord(table_, texts, checked.record)) {
      if (unreadable[static_cast<size_t>(p.field)]) continue;
      Say(lines[static_cast<size_t>(p.field)], table_.Label(p.field) + ": " + p.what);
      sound = false;
    }
    if (sound) rows_.push_back(std::move(checked));
  }

  const FieldTable& table_;
  const std::string& name_;
  std::vector<int> columns_;  // the field of each column (0: not one)
  std::vector<std::string> problems_;
  std::vector<Row> rows_;
};

// The most rows the catalogue takes: record numbers run to 32767, and an
// Add into an empty index numbers from 1 again.
int RoomFor(const Catalogue& catalogue) {
  return kMaxNodes - (catalogue.Control().root == 0 ? 0 : catalogue.Control().highest);
}

std::string RoomProblem(const ImportInput& input, size_t rows, int room) {
  return input.name + ": " + Counted(rows, "row", "rows") + " would pass the catalogue's 32767 records (room for " +
         std::to_string(room) + "); nothing imported";
}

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

const char* const kNeedsMending =
    ": the catalogue's files disagree, and import does not mend them: "
    "run the program or korvant rebuild first";

}  // namespace

ImportInput ReadImportInput(CommandEnv& env, const std::string& file) {
  ImportInput input;
  if (file == "-") {
    input.name = "(standard input)";
    // A read error ends standard input here, as its end would.
    (void)env.streams.StandardInput().ReadToEnd(input.bytes);
    return input;
  }
  input.name = OutsideText(file);  // as every message shows it
  std::unique_ptr<InputFile> opened;
  input.problem = InputFile::Open(env.files, file, opened);
  if (!input.problem.ok()) return input;
  // To the end, whatever the length said. A read error ends the command
  // as a failure of the file layer does.
  if (Status read = opened->ReadToEnd(input.bytes); !read.ok()) throw FileError(read);
  return input;
}

int RunImport(CommandEnv& env, const ImportOptions& options, const ImportInput& input) {
  if (!input.problem.ok()) return SayOpenRefusal(env, input.problem);
  const FieldTable table = FieldTable::BuiltIn();
  Checker checker(table, input.name);
  checker.Check(input.bytes);
  std::vector<Row>& rows = checker.Rows();
  std::vector<std::string> problems = checker.Problems();

  {
    std::unique_ptr<Catalogue> catalogue;
    CatalogueOpen opened;
    if (int status = OpenForReading(env, table, false, catalogue, opened); status != kExitDone) return status;
    if (opened.disagreed) problems.push_back("korvant: " + std::string(kDataFileName) + kNeedsMending);
    if (const int room = RoomFor(*catalogue); static_cast<int64_t>(rows.size()) > room)
      problems.push_back("korvant: " + RoomProblem(input, rows.size(), room));
  }  // the reader's lock ends here
  if (!problems.empty()) {
    for (const std::string& p : problems) env.streams.Err(p + "\n");
    SayError(env, input.name + ": " + Counted(problems.size(), "problem", "problems") + "; nothing imported");
    return kExitDataFault;
  }
  if (options.dry_run) {
    env.streams.Out(input.name + ": " + Counted(rows.size(), "record", "records") +
                    " checked; none added (--dry-run)\n");
    return kExitDone;
  }
  if (rows.empty()) {
    env.streams.Out(input.name + ": no records to add\n");
    return kExitDone;  // and no catalogue made for nothing
  }

  std::unique_ptr<Catalogue> catalogue;
  CatalogueOpen opened;
  if (int status = OpenForWriting(env, table, catalogue, opened); status != kExitDone) return status;
  // The files were checked as a reader; they may have changed since.
  if (opened.disagreed) {
    SayError(env, std::string(kDataFileName) + kNeedsMending);
    return kExitDataFault;
  }
  if (const int room = RoomFor(*catalogue); static_cast<int64_t>(rows.size()) > room) {
    SayError(env, RoomProblem(input, rows.size(), room));
    return kExitDataFault;
  }
  int added = 0;
  for (const Row& row : rows) {
    const StoreResult stored = catalogue->Add(KeyValue(row.record.FieldView(1)), row.record);
    if (stored.status != IndexStatus::kOk) {
      SayError(env, input.name + ":" + std::to_string(row.line) +
                        ": not added: " + RefusedAdd(stored.status, *catalogue) + " (" +
                        Counted(added, "record", "records") + " before it added)");
      return kExitCannot;
    }
    ++added;
  }
  env.streams.Out(input.name + ": " + Counted(added, "record", "records") + " added\n");
  return kExitDone;
}

}  // namespace korvant
