// A fresh folder for tests and benchmarks on real files, removed afterwards
// with all it holds; made the current folder for its lifetime unless told
// not to. The one way the tests make a temporary folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace korvant::testing {

class TempFolder {
 public:
  enum class Enter { kYes, kNo };
  explicit TempFolder(Enter enter = Enter::kYes)
      : old_(std::filesystem::current_path()), entered_(enter == Enter::kYes) {
    std::random_device rd;
    do {
      path_ = std::filesystem::temp_directory_path() / ("korvant-test-" + std::to_string(rd()) + std::to_string(rd()));
    } while (!std::filesystem::create_directory(path_));  // a name of its own, never one in use
    if (entered_) std::filesystem::current_path(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    if (entered_) std::filesystem::current_path(old_, ec);
    // A test may have taken the owner's rights away to stage a failure.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  static std::string Read(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static void Write(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Writes an executable shell script.
  static void WriteScript(const std::filesystem::path& name, const std::string& body) {
    Write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(name, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
  }

 private:
  std::filesystem::path old_;
  bool entered_;
  std::filesystem::path path_;
};

}  // namespace korvant::testing
