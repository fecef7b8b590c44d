/*
 * Cuts the bytes of a file down to what TYPE shows.
 */
#include "platform/shell.h"

namespace korvant {

std::string TypeText(std::string_view file_bytes) {
  auto end = file_bytes.find('\x1a');
  // With no Ctrl-Z, end is npos and substr keeps everything.
  return std::string(file_bytes.substr(0, end));
}

}  // namespace korvant
