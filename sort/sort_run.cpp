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
  FileBytes command = ReadSortInput(files, kSortCommandFileName, [](uint64_t size) {
    return size > kMaxCommandFileBytes
               ? std::string(kSortCommandFileName) + ": " + std::to_string(size) +
                     " bytes, too long for a command file"
               : std::string();
  });
  if (!command.ok()) return command.error;

  CommandFileResult parsed = ParseCommandFile(command.bytes);
  if (!parsed.ok()) return parsed.error;
  const SortJob& job = parsed.job;

  FileBytes data = ReadSortInput(
      files, job.data_file_name, [&](uint64_t size) { return CheckDataSize(size, job); });
  if (!data.ok()) return data.error;

  SortResult sorted = SortRecords(data.bytes, job);
  if (!sorted.ok()) return sorted.error;
  note = sorted.note;
  return ReplaceWholeFile(files, kSortedListName, EncodeList(sorted.record_numbers));
}

// Removes `name`; a file that is not there is no error.
std::string RemoveFile(Files& files, const std::string& name) {
  try {
    files.Remove(name);
  } catch (const FileError& e) {
    return "cannot remove " + name + ": " + e.reason();
  }
  return {};
}

}  // namespace

int RunSort(Files& files, std::ostream& errors) {
  // A list left by an earlier run goes first: the report program would
  // print it as if this run had made it. So even a run that is killed
  // leaves either this run's list or none.
  std::string error = RemoveFile(files, kSortedListName);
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
