// korvant check and korvant rebuild on any three files: the input is cut
// into the data, index and map file (the first two bytes give the index
// file's length, the third the map file's, the rest is the data file).
// Check must not crash, loop or write anything; after a rebuild, check must
// find nothing but a part record at the end of the data file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/check.h"
#include "commands/rebuild.h"
#include "core/bytes.h"
#include "platform/files_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace korvant;
  if (size < 3) return 0;
  const std::string input(AsText({bytes, size}));
  size_t isi_length = (static_cast<size_t>(bytes[0]) | static_cast<size_t>(bytes[1]) << 8) % 4096;
  size_t map_length = bytes[2];
  std::string rest = input.substr(3);
  isi_length = std::min(isi_length, rest.size());
  const std::string isi = rest.substr(0, isi_length);
  rest = rest.substr(isi_length);
  map_length = std::min(map_length, rest.size());
  const std::string map = rest.substr(0, map_length);
  const std::string dat = rest.substr(map_length);

  MemoryFiles files;
  files.SetBytes("KORVANT.DAT", dat);
  files.SetBytes("KORVANT.ISI", isi);
  files.SetBytes("KORVANT.MAP", map);
  MemoryStreams check_streams;
  CommandEnv check_env{files, check_streams, ""};
  const int status = RunCheck(check_env);
  if (status == 2 || files.WriteCount() != 0 || files.Bytes("KORVANT.ISI") != isi) std::abort();
  if ((status == 0) != check_streams.out().empty()) std::abort();

  MemoryStreams rebuild_streams;
  CommandEnv rebuild_env{files, rebuild_streams, ""};
  if (RunRebuild(rebuild_env, {}) != 0) std::abort();
  MemoryStreams after_streams;
  CommandEnv after_env{files, after_streams, ""};
  const int after = RunCheck(after_env);
  const bool part = dat.size() % 206 != 0;
  if (after != (part ? 1 : 0)) std::abort();
  if (part && after_streams.out().find("a part record of") == std::string::npos) std::abort();
  return 0;
}
