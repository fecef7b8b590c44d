/*
 * Writes the undeleted records of the catalogue to standard output as CSV or JSON. RunExport opens
 * the catalogue for reading, settles the order of the records and passes each one to a Writer,
 * which turns it into text in a buffer and sends that out piece by piece. Start, then Record for
 * each record, then Finish is the order the Writer needs: Finish closes the JSON array and sends
 * what is still in the buffer.
 */
#include "commands/export.h"

#include <cstdio>

#include "commands/csv.h"
#include "commands/open_catalogue.h"
#include "commands/record_text.h"
#include "core/plural.h"
#include "storage/key_order.h"

namespace korvant {

namespace {

// The output goes out in pieces of about this size, not held whole.
constexpr size_t kChunk = 1 << 16;

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Unsigned, so that bytes from 0x80 up do not turn negative and fall under the test for control
  // codes; they pass through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

class Writer {
 public:
  Writer(CommandEnv& env, const FieldTable& table, ExportOptions::Format format)
      : env_(env), table_(table), format_(format) {}

  void Start() {
    if (format_ == ExportOptions::Format::kCsv) {
      std::vector<std::string> labels;
      for (int f = 1; f <= table_.Count(); ++f) labels.push_back(table_.Label(f));
      AppendCsvRow(out_, labels);
    } else {
      out_ += '[';
    }
  }

  void Record(const RecordBuffer& record) {
    if (HoldsControlCodes(table_, record)) ++with_control_codes_;
    std::vector<std::string> texts = ExportTexts(table_, record);
    // With entry 0 gone, field f is at texts[f - 1], and the CSV cells line up with the labels
    // Start wrote.
    texts.erase(texts.begin());  // fields are numbered from 1
    if (format_ == ExportOptions::Format::kCsv) {
      AppendCsvRow(out_, texts);
    } else {
      // The comma goes before each record but the first, so none is left hanging before the
      // closing bracket.
      out_ += rows_ == 0 ? "\n  {" : ",\n  {";
      for (int f = 1; f <= table_.Count(); ++f) {
        if (f > 1) out_ += ", ";
        AppendJsonString(out_, table_.Label(f));
        out_ += ": ";
        AppendJsonString(out_, texts[static_cast<size_t>(f - 1)]);
      }
      out_ += '}';
    }
    ++rows_;
    if (out_.size() >= kChunk) Flush();
  }

  void Finish() {
    // With no records the output is "[]" on one line; CSV needs no closing.
    if (format_ == ExportOptions::Format::kJson) out_ += rows_ == 0 ? "]\n" : "\n]\n";
    Flush();
    // Said, not refused: the export is whole, but these records no longer
    // read back as they are stored.
    if (with_control_codes_ > 0)
      SayError(env_, Counted(with_control_codes_, "record holds", "records hold") +
                         " control codes, written as their code page 437 glyphs (0 as a blank)");
  }

 private:
  void Flush() {
    env_.streams.Out(out_);
    out_.clear();
  }

  CommandEnv& env_;
  const FieldTable& table_;
  ExportOptions::Format format_;
  std::string out_;
  int rows_ = 0;
  // Counts records, not codes: a record with several adds one.
  int with_control_codes_ = 0;
};

}  // namespace

int RunExport(CommandEnv& env, const ExportOptions& options) {
  const FieldTable table = FieldTable::BuiltIn();
  std::unique_ptr<Catalogue> catalogue;
  CatalogueOpen opened;
  if (int status = OpenForReading(env, table, true, catalogue, opened); status != kExitDone) return status;

  std::vector<int> records;
  if (options.order == ExportOptions::Order::kKey) {
    // A damaged index is not even walked.
    const KeyOrder order = catalogue->Damaged() ? KeyOrder{{}, true} : WalkKeyOrder(catalogue->Tree());
    // Checked before the Writer starts, so a refusal leaves standard output empty.
    if (order.damaged) {
      SayError(env, std::string(kIndexFileName) +
                        ": the index is damaged, so there is no key order: korvant export --order record "
                        "writes every record; korvant rebuild mends the index");
      return kExitDataFault;
    }
    records = order.records;
  }

  DataFile& data = catalogue->Data();
  RecordBuffer record(table);
  Writer writer(env, table, options.format);
  writer.Start();
  if (options.order == ExportOptions::Order::kKey) {
    for (int n : records) {
      data.Read(n, record);
      if (!record.IsDeleted()) writer.Record(record);
    }
  } else {
    // Record numbers start at 1, so the last place is included.
    const int64_t places = data.RecordPlaces();
    for (int64_t n = 1; n <= places; ++n) {
      data.Read(static_cast<int>(n), record);
      if (!record.IsDeleted()) writer.Record(record);
    }
  }
  writer.Finish();
  return kExitDone;
}

}  // namespace korvant
