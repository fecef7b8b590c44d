#include <algorithm>
#include <cstring>

#include "commands/rebuild.h"
#include "storage/index_tree.h"

namespace korvant {

namespace {

// A file that is only an image in memory: the new index is built in one
// and written out whole, instead of one small write per node.
class ImageFile : public File {
 public:
  explicit ImageFile(std::string& bytes) : bytes_(bytes) {}
  int64_t Length() override { return static_cast<int64_t>(bytes_.size()); }
  size_t ReadAt(int64_t offset, std::span<uint8_t> out) override {
    if (offset < 0 || static_cast<size_t>(offset) >= bytes_.size()) return 0;
    const size_t n = std::min(out.size(), bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(out.data(), bytes_.data() + offset, n);
    return n;
  }
  void WriteAt(int64_t offset, std::span<const uint8_t> in) override {
    const size_t end = static_cast<size_t>(offset) + in.size();
    if (bytes_.size() < end) bytes_.resize(end, '\0');
    std::memcpy(bytes_.data() + offset, in.data(), in.size());
  }
  void Sync() override {}

 private:
  std::string& bytes_;
};

}  // namespace

BuiltIndex BuildIndex(const std::vector<std::string>& keys, const ReservedBytes& reserved) {
  BuiltIndex built;
  std::string map_scratch;
  IndexTree tree(std::make_unique<ImageFile>(built.index_bytes), std::make_unique<ImageFile>(map_scratch));
  built.index_bytes.reserve(keys.size() * kNodeLength);
  for (const std::string& key : keys) {
    // Record n gets node n: a deleted one a removed node, a live one its
    // key by the insertion's walk (equal keys to the right), never the
    // next free node of an Add.
    if (key.empty()) {
      tree.AppendRemovedNode();
      continue;
    }
    const InsertPlan plan = tree.PlanInsert(key, /*restart_when_empty=*/false);
    tree.ApplyInsert(plan, key);
  }
  built.control = tree.Control();
  const ControlRecordBytes map = EncodeControlRecord(built.control, reserved);
  built.map_bytes.assign(map.begin(), map.end());
  return built;
}

}  // namespace korvant
