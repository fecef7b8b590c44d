/*
 * Moves the whole process to another current folder, or returns the system's reason for refusing.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/real/real_platform.h"

namespace korvant {

Status ChangeFolder(const std::string& folder) {
  if (::chdir(folder.c_str()) == 0) return {};
  return Status::System(folder, std::strerror(errno));
}

}  // namespace korvant
