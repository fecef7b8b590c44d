#include "sort/sort_files.h"

#include "platform/input.h"

namespace korvant {

Status ReadSortInput(Files& files, const std::string& name, const std::function<Status(uint64_t size)>& check_size,
                     std::string& bytes) {
  std::unique_ptr<InputFile> input;
  if (Status opened = InputFile::Open(files, name, input); !opened.ok()) return opened;
  uint64_t size = 0;
  try {
    size = static_cast<uint64_t>(input->Length());
  } catch (const FileError& e) {
    return e.status();
  }
  if (Status fits = check_size(size); !fits.ok()) return fits;
  // A file that changed length while it was read is refused, not half-read;
  // one that grew is read no further than one byte past its length.
  if (Status read = input->ReadUpTo(size + 1, bytes); !read.ok()) {
    bytes.clear();
    return read;
  }
  if (bytes.size() != size) {
    bytes.clear();
    return Status::System(name, "changed while being read");
  }
  return {};
}

}  // namespace korvant
