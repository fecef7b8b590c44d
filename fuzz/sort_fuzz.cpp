// Runs the sort program on an arbitrary command file and data file (in
// memory). Beyond no crash, hang or leak under the sanitizers:
//   - a run that fails says so in one line "QSORT: ..." and leaves no list;
//   - a run that succeeds leaves a whole list naming each live record once,
//     and says at most one line (the part record it ignored);
//   - the data file is only read.
//
// Input: byte 0 is the command file's length (modulo what is left), then
// the command file, then the data file. The data file is put under the name
// the command file's first line gives, and under KORVANT.DAT.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "core/bytes.h"
#include "core/coding.h"
#include "core/sort_exchange.h"
#include "platform/files_memory.h"
#include "sort/sort_job.h"
#include "sort/sort_run.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "sort_fuzz: %s\n", what);
    std::abort();
  }
}

bool OneLine(const std::string& text) {
  return text.rfind("QSORT: ", 0) == 0 && text.size() > 7 && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace korvant;
  if (size < 1) return 0;
  std::string rest(AsText({bytes + 1, size - 1}));
  const size_t command_length = bytes[0] % (rest.size() + 1);
  const std::string command = rest.substr(0, command_length);
  const std::string data = rest.substr(command_length);

  std::string name = command.substr(0, command.find_first_of("\r\n"));
  const std::string list_name = kSortedListName;
  // The exchange files themselves are the run's own, not a data file.
  if (name == kSortCommandFileName || name.rfind(list_name, 0) == 0 || name.empty()) name = "KORVANT.DAT";

  MemoryFiles files;
  files.SetBytes(kSortCommandFileName, command);
  files.SetBytes("KORVANT.DAT", data);
  files.SetBytes(name, data);
  files.SetBytes(kSortedListName, std::string("\x01\x00", 2));  // from an earlier run

  std::ostringstream errors;
  const int status = RunSort(files, errors);
  const std::string said = errors.str();
  Check(files.Bytes("KORVANT.DAT") == data && files.Bytes(name) == data, "the data file was written");
  Check(!files.Has(list_name + ".tmp"), "a temporary list was left");
  if (status != 0) {
    Check(status == 1, "an exit status other than 0 and 1");
    Check(OneLine(said), "a failure not said in one line");
    Check(!files.Has(list_name), "a failed run left a list");
    return 0;
  }
  Check(said.empty() || OneLine(said), "a success said more than one line");
  Check(files.Has(list_name), "a run that succeeded left no list");

  // The list names each live record of the data file once.
  const CommandFileResult parsed = ParseCommandFile(command);
  Check(parsed.ok(), "a run succeeded on a command file the parser refuses");
  const size_t length = static_cast<size_t>(parsed.job.record_length);
  const std::string sorted = files.Bytes(parsed.job.data_file_name);  // what the run read
  std::set<int> live;
  for (size_t at = 0; at + length <= sorted.size(); at += length)
    if (!AllZero(AsBytes(sorted).data() + at, length)) live.insert(static_cast<int>(at / length) + 1);
  const std::string list = files.Bytes(list_name);
  Check(list.size() % 2 == 0, "the list is not whole entries");
  std::set<int> listed;
  for (size_t at = 0; at < list.size(); at += 2)
    Check(listed.insert(DecodeInt16(AsBytes(list).data() + at)).second, "a record listed twice");
  Check(listed == live, "the list does not name exactly the live records");
  Check(said.empty() == (sorted.size() % length == 0), "a part record not said, or said without one");
  return 0;
}
