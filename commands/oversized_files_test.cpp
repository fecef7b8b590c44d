// Files larger than the format can hold, made sparse (ftruncate) on real
// files in a temporary folder: an index of more than 32767 nodes is refused
// by its size before a byte of it is read; the map file is read only as far
// as its control record, however long; rebuild mends both and keeps the old
// files as backups by rename, not by a copy. What is read is counted, so
// the tests check the behaviour, not the memory it took.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "commands/check.h"
#include "commands/export.h"
#include "commands/import.h"
#include "commands/rebuild.h"
#include "core/field_table.h"
#include "platform/real/real_platform.h"
#include "storage/catalogue.h"
#include "tests/support/catalogue_bytes.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_folder.h"

namespace korvant::testing {
namespace {

constexpr int64_t kTwoGiB = int64_t{1} << 31;

// Real files whose reads are counted, by file name.
class CountedReads : public FilesWrapper {
 public:
  explicit CountedReads(Files& base) : FilesWrapper(base) {}
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) override {
    return Wrap(name, base().Open(name, mode, out, lock), out);
  }
  Status OpenShared(const std::string& name, std::unique_ptr<File>& out) override {
    return Wrap(name, base().OpenShared(name, out), out);
  }
  int64_t Read(const std::string& name) const {
    auto it = read_.find(name);
    return it == read_.end() ? 0 : it->second;
  }

 private:
  struct Counted : File {
    Counted(std::unique_ptr<File> f, int64_t& n) : file(std::move(f)), read(n) {}
    int64_t Length() override { return file->Length(); }
    size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override {
      const size_t got = file->ReadAt(offset, bytes);
      read += static_cast<int64_t>(got);
      return got;
    }
    void WriteAt(int64_t offset, std::span<const uint8_t> bytes) override { file->WriteAt(offset, bytes); }
    void Sync() override { file->Sync(); }
    std::unique_ptr<File> file;
    int64_t& read;
  };
  Status Wrap(const std::string& name, Status opened, std::unique_ptr<File>& out) {
    if (opened.ok()) out = std::make_unique<Counted>(std::move(out), read_[name]);
    return opened;
  }
  std::map<std::string, int64_t> read_;
};

// `name` made `length` bytes long by ftruncate: sparse, it takes no room.
void Extend(const std::string& name, int64_t length) { ASSERT_EQ(0, ::truncate(name.c_str(), length)) << name; }

ino_t Inode(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

class OversizedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TempFolder::Write("KORVANT.DAT", RecordBytes("Alpha") + RecordBytes("Beta"));
    TempFolder::Write("KORVANT.ISI", NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta"));
    TempFolder::Write("KORVANT.MAP", MapBytes(1, 2, 2));
  }
  Ran Command(const std::function<int(CommandEnv&)>& command) { return RunOn(counted_, command); }

  TempFolder folder_;
  RealFiles real_;
  CountedReads counted_{real_};
};

const std::string kTooLargeIndex =
    "KORVANT.ISI: 2,147,483,648 bytes, more than the 32,767 nodes of 30 bytes an index holds "
    "(korvant rebuild makes a new one)";

TEST_F(OversizedFilesTest, AnIndexOfMoreThan32767NodesIsRefusedBeforeItIsRead) {
  Extend("KORVANT.ISI", kTwoGiB);
  const FieldTable table = FieldTable::BuiltIn();
  {
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen open = Catalogue::Open(counted_, table, cat);
    EXPECT_EQ(Status::Kind::kTooLarge, open.status.kind());
    EXPECT_EQ(kTooLargeIndex, open.status.ForStderr());
    EXPECT_EQ(nullptr, cat);
  }
  const std::pair<const char*, std::function<int(CommandEnv&)>> commands[] = {
      {"check", [](CommandEnv& env) { return RunCheck(env); }},
      {"export", [](CommandEnv& env) { return RunExport(env, {}); }},
  };
  for (const auto& [name, command] : commands) {
    const Ran ran = Command(command);
    EXPECT_EQ(2, ran.status) << name;
    EXPECT_EQ("korvant: " + kTooLargeIndex + "\n", ran.err) << name;
    EXPECT_EQ("", ran.out) << name;
  }
  EXPECT_EQ(0, counted_.Read("KORVANT.ISI"));
  EXPECT_EQ(kTwoGiB, static_cast<int64_t>(std::filesystem::file_size("KORVANT.ISI")));
}

// 32767 nodes is the most there can be, and still opens; one byte more
// does not.
TEST_F(OversizedFilesTest, TheLimitIsThe32767NodesAnIndexCanNumber) {
  const FieldTable table = FieldTable::BuiltIn();
  for (const int64_t extra : {0, 1}) {
    Extend("KORVANT.ISI", int64_t{32767} * 30 + extra);
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen open = Catalogue::OpenReadOnly(counted_, table, cat);
    EXPECT_EQ(extra == 0 ? Status::Kind::kOk : Status::Kind::kTooLarge, open.status.kind()) << open.status.ForStderr();
  }
}

// A map file of 2 GiB whose control record is all zeros: the index counts
// as empty, and the repairs at open write the control record again. The
// open, check and export read no more of it than its first 56 bytes.
TEST_F(OversizedFilesTest, TheMapIsReadOnlyAsFarAsItsControlRecordWhateverItsLength) {
  TempFolder::Write("KORVANT.MAP", "");
  Extend("KORVANT.MAP", kTwoGiB);
  const Ran exported = Command([](CommandEnv& env) { return RunExport(env, {}); });
  EXPECT_EQ(0, exported.status) << exported.err;
  EXPECT_NE(std::string::npos, exported.out.find("Beta")) << exported.out;
  const Ran check = Command(RunCheck);
  EXPECT_EQ(1, check.status) << check.err;
  EXPECT_EQ("", check.err);
  const FieldTable table = FieldTable::BuiltIn();
  {
    std::unique_ptr<Catalogue> cat;
    const CatalogueOpen open = Catalogue::Open(counted_, table, cat);
    ASSERT_TRUE(open.status.ok()) << open.status.ForStderr();
    EXPECT_TRUE(cat->Find(KeyValue("Beta")).found);
  }
  EXPECT_LE(counted_.Read("KORVANT.MAP"), 3 * 56) << "three opens";
  EXPECT_EQ(kTwoGiB, static_cast<int64_t>(std::filesystem::file_size("KORVANT.MAP")));
}

// Rebuild is the mend: it reads neither oversized file whole, and keeps
// each as its backup by renaming it, not by writing a copy.
TEST_F(OversizedFilesTest, RebuildMendsThemAndKeepsTheOversizedFilesAsBackupsByRename) {
  Extend("KORVANT.ISI", kTwoGiB);
  Extend("KORVANT.MAP", kTwoGiB);
  const ino_t index = Inode("KORVANT.ISI"), map = Inode("KORVANT.MAP");
  const Ran ran = Command([](CommandEnv& env) { return RunRebuild(env, {}); });
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_EQ(
      "Rebuilt KORVANT.ISI and KORVANT.MAP from KORVANT.DAT: 2 live records, 0 deleted.\n"
      "The old files are kept as KORVANT.ISI.BAK and KORVANT.MAP.BAK.\n",
      ran.out);
  EXPECT_EQ(index, Inode("KORVANT.ISI.BAK"));
  EXPECT_EQ(map, Inode("KORVANT.MAP.BAK"));
  EXPECT_EQ(0, counted_.Read("KORVANT.ISI"));
  EXPECT_LE(counted_.Read("KORVANT.MAP"), 56);
  EXPECT_EQ(NodeBytes(0, 2, "Alpha") + NodeBytes(0, 0, "Beta"), TempFolder::Read("KORVANT.ISI"));
  EXPECT_EQ(MapBytes(1, 2, 2), TempFolder::Read("KORVANT.MAP"));
  EXPECT_EQ(0, Command(RunCheck).status);
}

}  // namespace
}  // namespace korvant::testing
