// Whole files for the picture makers, read and written by path.
#pragma once

#include <cstdio>
#include <string>

namespace korvant::tools {

// Appends to `bytes` without clearing it; after a read error the part already read stays there.
inline bool ReadFile(const std::string& path, std::string& bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  // A zero from fread means end of file or an error; ferror tells which, and needs the stream
  // still open.
  const bool ok = !std::ferror(in);
  std::fclose(in);
  return ok;
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose comes first so that it runs even after a short write; its flush can fail too.
  return std::fclose(out) == 0 && written;
}

}  // namespace korvant::tools
