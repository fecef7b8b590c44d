/*
 * Builds candidate paths from the folder part of the program's path, by string work alone: the
 * disk is not looked at and ".." stays in the result.
 */
#include "platform/shipped.h"

#ifndef KORVANT_LIBEXEC_FROM_BIN
#error "the build defines KORVANT_LIBEXEC_FROM_BIN and KORVANT_DATA_FROM_BIN"
#endif

namespace korvant {

namespace {

// "/p/bin/korvant" -> "/p/bin"; "/korvant" -> ""; "korvant" -> nothing.
bool ProgramFolder(const std::string& program, std::string* folder) {
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return false;
  *folder = program.substr(0, slash);
  return true;
}

}  // namespace

std::vector<std::string> ShippedProgramFolders(const std::string& program) {
  std::string bin;
  if (!ProgramFolder(program, &bin)) return {};
  // For "/korvant" bin is empty, which would name no folder, so the root is spelled "/". The
  // joined paths need no such care, as their own slash follows bin.
  return {bin + "/" + KORVANT_LIBEXEC_FROM_BIN, bin.empty() ? "/" : bin};
}

std::vector<std::string> ShippedDataFiles(const std::string& program, const std::string& name) {
  std::string bin;
  if (!ProgramFolder(program, &bin)) return {};
  return {bin + "/" + KORVANT_DATA_FROM_BIN + "/" + name, bin + "/../data/" + name};
}

}  // namespace korvant
