#include "platform/files_overlay.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace korvant {

// Until the first write a read goes to the real file; the first write copies
// it whole into memory (a catalogue file is a few megabytes at most).
struct OverlayFiles::Image {
  std::unique_ptr<File> real;  // null for a file that is missing on disk
  bool copied = false;
  std::vector<uint8_t> bytes;

  void Copy() {
    if (copied) return;
    copied = true;
    if (!real) return;
    bytes.resize(static_cast<size_t>(real->Length()));
    const size_t got = real->ReadAt(0, std::span<uint8_t>(bytes.data(), bytes.size()));
    bytes.resize(got);
  }
};

namespace {

class OverlayFile : public File {
 public:
  explicit OverlayFile(std::shared_ptr<OverlayFiles::Image> image) : image_(std::move(image)) {}

  int64_t Length() override {
    if (image_->copied || !image_->real) return static_cast<int64_t>(image_->bytes.size());
    return image_->real->Length();
  }
  size_t ReadAt(int64_t offset, std::span<uint8_t> out) override {
    if (!image_->copied && image_->real) return image_->real->ReadAt(offset, out);
    const std::vector<uint8_t>& b = image_->bytes;
    if (offset < 0 || static_cast<uint64_t>(offset) >= b.size()) return 0;
    const size_t n = std::min(out.size(), b.size() - static_cast<size_t>(offset));
    std::memcpy(out.data(), b.data() + offset, n);
    return n;
  }
  void WriteAt(int64_t offset, std::span<const uint8_t> in) override {
    image_->Copy();
    std::vector<uint8_t>& b = image_->bytes;
    const size_t end = static_cast<size_t>(offset) + in.size();
    if (b.size() < end) b.resize(end, 0);
    std::copy(in.begin(), in.end(), b.begin() + offset);
  }
  void Sync() override {}

 private:
  std::shared_ptr<OverlayFiles::Image> image_;
};

}  // namespace

Status OverlayFiles::Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool) {
  auto it = images_.find(name);
  if (it == images_.end()) {
    auto image = std::make_shared<Image>();
    std::unique_ptr<File> real;
    const Status opened = base().Open(name, OpenMode::kReadOnly, real);
    if (opened.ok()) {
      image->real = std::move(real);
    } else if (opened.kind() != Status::Kind::kMissing || mode == OpenMode::kReadOnly) {
      return opened;
    } else {
      image->copied = true;  // missing on disk: an empty file of our own
    }
    it = images_.emplace(name, std::move(image)).first;
  }
  if (mode == OpenMode::kTruncate) {
    it->second->copied = true;
    it->second->bytes.clear();
  }
  out = std::make_unique<OverlayFile>(it->second);
  return {};
}

void OverlayFiles::CopyAll() {
  for (auto& [name, image] : images_) image->Copy();
}

namespace {

class NoLock : public FileLock {};

}  // namespace

Status OverlayFiles::LockFile(const std::string& name, LockKind kind, std::unique_ptr<FileLock>& out) {
  if (kind == LockKind::kShared) return base().LockFile(name, kind, out);
  out = std::make_unique<NoLock>();
  return {};
}

namespace {

Status Refusal(const std::string& name) {
  return Status::System(name, "not changed: the files are open for reading only");
}

}  // namespace

Status OverlayFiles::Remove(const std::string& name) { return Refusal(name); }
Status OverlayFiles::Rename(const std::string& from, const std::string&) { return Refusal(from); }
Status OverlayFiles::CreateNew(const std::string& name, std::unique_ptr<File>&) { return Refusal(name); }
bool OverlayFiles::LinkNew(const std::string& from, const std::string&) { throw FileError(Refusal(from)); }
bool OverlayFiles::MakeFolder(const std::string& name) { throw FileError(Refusal(name)); }

}  // namespace korvant
