#include "sort/sort_run.h"

#include <exception>
#include <new>
#include <string>

#include "sort/sort_files.h"
#include "sort/sort_job.h"

namespace korvant {
namespace {

// A command file is five short lines; anything far bigger is not one.
constexpr uint64_t kMaxCommandFileBytes = 4096;

// The steps of a run; each returns an error message, empty on success.
// What is worth saying about a run that succeeded goes to `note`.
std::string Sort(Files& files, std::string& note) {
  // A file's name goes into the line as the sort names files (its bytes
  // outside printable ASCII as \xHH).
  const auto said = [](const Status& status) { return Printable(status.ForStderr()); };
  std::string command;
  const auto command_fits = [](uint64_t size) {
    if (size <= kMaxCommandFileBytes) return Status();
    return Status::TooLarge(kSortCommandFileName, std::to_string(size) + " bytes, too long for a command file");
  };
  const Status command_read = ReadSortInput(files, kSortCommandFileName, command_fits, command);
  if (!command_read.ok()) return said(command_read);

  CommandFileResult parsed = ParseCommandFile(command);
  if (!parsed.ok()) return parsed.error;
  const SortJob& job = parsed.job;

  std::string data;
  const Status data_read = ReadSortInput(
      files, job.data_file_name, [&](uint64_t size) { return CheckDataSize(size, job); }, data);
  if (!data_read.ok()) return said(data_read);

  SortResult sorted = SortRecords(data, job);
  if (!sorted.ok()) return sorted.error;
  note = sorted.note;
  return said(ReplaceWholeFile(files, kSortedListName, EncodeList(sorted.record_numbers)));
}

}  // namespace

int RunSort(Files& files, std::ostream& errors) {
  // A list left by an earlier run goes first: the report program would
  // print it as if this run had made it. So even a run that is killed
  // leaves either this run's list or none.
  std::string error = files.Remove(kSortedListName).ForStderr();
  std::string note;
  if (error.empty()) {
    try {
      error = Sort(files, note);
    } catch (const std::bad_alloc&) {  // a data file too big to hold
      error = "not enough memory";
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (error.empty()) {
    if (!note.empty()) errors << "QSORT: " << note << '\n' << std::flush;
    return 0;
  }
  errors << "QSORT: " << error << '\n';
  errors.flush();
  return 1;
}

}  // namespace korvant
