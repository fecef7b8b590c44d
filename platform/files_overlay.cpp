#include "platform/files_overlay.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

namespace korvant {

// The writes kept as extents over the real file, which no write reads: a
// read takes the written extents, and the real bytes (as far as the file
// went at its first change) only where none lies. So the overlay reads no
// more of a file than is asked of it, whatever the file's length (a map file
// of gigabytes, written only at its control record, is read 56 bytes of);
// Keep takes the real bytes into memory as an extent, as far as it is told.
struct OverlayFiles::Image {
  std::unique_ptr<File> real;  // null for a file that is missing on disk
  bool detached = false;       // emptied (or missing): the real bytes show no more
  bool changed = false;        // written or emptied: the length is `length`
  int64_t real_length = 0;     // the real file's length at its first change
  int64_t length = 0;
  std::map<int64_t, std::vector<uint8_t>> extents;  // by start; apart, never touching

  int64_t Length() const { return changed || !real ? length : real->Length(); }

  // The first change fixes what the real file shows through.
  void Change() {
    if (changed) return;
    changed = true;
    real_length = real && !detached ? real->Length() : 0;
    length = real_length;
  }

  void Empty() {
    Change();
    detached = true;
    real_length = 0;
    length = 0;
    extents.clear();
  }

  size_t Read(int64_t offset, std::span<uint8_t> out) {
    if (!changed && real) return real->ReadAt(offset, out);
    if (offset < 0 || offset >= length) return 0;
    const int64_t end = std::min<int64_t>(length, offset + static_cast<int64_t>(out.size()));
    const size_t n = static_cast<size_t>(end - offset);
    std::memset(out.data(), 0, n);
    // The real bytes only where no extent lies; past the real file's end,
    // zeros.
    const auto real_part = [&](int64_t from, int64_t to) {
      to = std::min(to, real_length);
      if (real && !detached && from < to)
        real->ReadAt(from, out.subspan(static_cast<size_t>(from - offset), static_cast<size_t>(to - from)));
    };
    int64_t at = offset;
    auto it = extents.upper_bound(offset);
    if (it != extents.begin()) --it;
    for (; it != extents.end() && it->first < end; ++it) {
      const int64_t from = std::max(offset, it->first);
      const int64_t to = std::min(end, it->first + static_cast<int64_t>(it->second.size()));
      if (from >= to) continue;
      real_part(at, from);
      std::memcpy(out.data() + (from - offset), it->second.data() + (from - it->first), static_cast<size_t>(to - from));
      at = to;
    }
    real_part(at, end);
    return n;
  }

  void Write(int64_t offset, std::span<const uint8_t> in) {
    Change();
    int64_t start = offset, end = offset + static_cast<int64_t>(in.size());
    // The extents this one overlaps or touches become one with it.
    auto first = extents.upper_bound(start);
    if (first != extents.begin() &&
        std::prev(first)->first + static_cast<int64_t>(std::prev(first)->second.size()) >= start)
      --first;
    // One extent that this one lies in or goes on from (a record appended,
    // a record rewritten) grows in place: no copy of what it holds.
    if (first != extents.end() && first->first <= start &&
        (std::next(first) == extents.end() || std::next(first)->first > end)) {
      std::vector<uint8_t>& bytes = first->second;
      const size_t from = static_cast<size_t>(start - first->first);
      if (bytes.size() < from + in.size()) bytes.resize(from + in.size(), 0);
      std::copy(in.begin(), in.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from));
      length = std::max(length, end);
      return;
    }
    auto last = first;
    while (last != extents.end() && last->first <= end) {
      start = std::min(start, last->first);
      end = std::max(end, last->first + static_cast<int64_t>(last->second.size()));
      ++last;
    }
    std::vector<uint8_t> merged(static_cast<size_t>(end - start), 0);
    for (auto it = first; it != last; ++it)
      std::copy(it->second.begin(), it->second.end(), merged.begin() + (it->first - start));
    std::copy(in.begin(), in.end(), merged.begin() + (offset - start));
    extents.erase(first, last);
    extents.emplace(start, std::move(merged));
    length = std::max(length, offset + static_cast<int64_t>(in.size()));
  }

  // The real bytes below `most` (as far as the file goes) into memory, so
  // that they are never read from the file again: one extent from 0.
  void Keep(int64_t most) {
    if (!real || detached) return;
    Change();
    const int64_t n = std::min(real_length, most);
    if (n <= 0 ||
        (!extents.empty() && extents.begin()->first == 0 && static_cast<int64_t>(extents.begin()->second.size()) >= n))
      return;
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    Read(0, bytes);
    Write(0, bytes);
  }
};

namespace {

class OverlayFile : public File {
 public:
  explicit OverlayFile(std::shared_ptr<OverlayFiles::Image> image) : image_(std::move(image)) {}

  int64_t Length() override { return image_->Length(); }
  size_t ReadAt(int64_t offset, std::span<uint8_t> out) override { return image_->Read(offset, out); }
  void WriteAt(int64_t offset, std::span<const uint8_t> in) override { image_->Write(offset, in); }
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
      image->Empty();  // missing on disk: an empty file of our own
    }
    it = images_.emplace(name, std::move(image)).first;
  }
  if (mode == OpenMode::kTruncate) it->second->Empty();
  out = std::make_unique<OverlayFile>(it->second);
  return {};
}

void OverlayFiles::KeepAll(const std::function<int64_t(const std::string&)>& most) {
  for (auto& [name, image] : images_) image->Keep(most(name));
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
