// What the commands and printer targets need of the file layer, the same
// cases on both backends: RealFiles in a temporary folder and MemoryFiles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/files_memory.h"
#include "platform/real/real_platform.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using testing::TempFolder;

template <typename FilesT>
class FileSeamTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { WriteWholeFile(files_, name, bytes); }
  std::string Get(const std::string& name) { return ReadWholeFile(files_, name); }
  static constexpr bool kReal = std::is_same_v<FilesT, RealFiles>;

  TempFolder folder_;  // the real backend's current folder; unused by the other
  FilesT files_;
};

using Backends = ::testing::Types<RealFiles, MemoryFiles>;
TYPED_TEST_SUITE(FileSeamTest, Backends);

TYPED_TEST(FileSeamTest, KindTellsFilesFromFoldersAndMissingNames) {
  this->Put("DATA.DAT", "x");
  EXPECT_TRUE(this->files_.MakeFolder("OUT"));
  EXPECT_EQ(FileKind::kRegular, this->files_.Kind("DATA.DAT"));
  EXPECT_EQ(FileKind::kFolder, this->files_.Kind("OUT"));
  EXPECT_EQ(FileKind::kMissing, this->files_.Kind("NONE.DAT"));
  if constexpr (TestFixture::kReal) {
    ASSERT_EQ(0, ::mkfifo("PIPE", 0600));
    EXPECT_EQ(FileKind::kOther, this->files_.Kind("PIPE"));
  }
}

TYPED_TEST(FileSeamTest, MakeFolderNeverTakesAUsedName) {
  this->Put("TAKEN", "file");
  EXPECT_FALSE(this->files_.MakeFolder("TAKEN"));
  EXPECT_EQ("file", this->Get("TAKEN"));
  EXPECT_TRUE(this->files_.MakeFolder("NEW"));
  EXPECT_FALSE(this->files_.MakeFolder("NEW"));
}

TYPED_TEST(FileSeamTest, CreateNewMakesOnlyAFreeName) {
  OpenResult made = this->files_.CreateNew("NEW.TXT");
  ASSERT_EQ(OpenStatus::kOk, made.status) << made.message;
  const std::string text = "fresh";
  made.file->WriteAt(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  made.file.reset();
  EXPECT_EQ("fresh", this->Get("NEW.TXT"));

  OpenResult again = this->files_.CreateNew("NEW.TXT");
  EXPECT_EQ(OpenStatus::kFailed, again.status);
  EXPECT_EQ("File exists", again.message);
  EXPECT_EQ("fresh", this->Get("NEW.TXT"));
}

TEST(RealFileSeam, CreateNewNeverFollowsALink) {
  TempFolder folder;
  RealFiles files;
  std::filesystem::create_symlink("TARGET", "LINK");  // dangling
  EXPECT_EQ(OpenStatus::kFailed, files.CreateNew("LINK").status);
  EXPECT_FALSE(std::filesystem::exists("TARGET"));
}

TYPED_TEST(FileSeamTest, LinkNewNeverOverwrites) {
  this->Put("A.TMP", "new");
  this->Put("B.DAT", "old");
  EXPECT_FALSE(this->files_.LinkNew("A.TMP", "B.DAT"));
  EXPECT_EQ("old", this->Get("B.DAT"));
  EXPECT_TRUE(this->files_.LinkNew("A.TMP", "C.DAT"));
  this->files_.Remove("A.TMP");
  EXPECT_EQ("new", this->Get("C.DAT"));
  EXPECT_THROW(this->files_.LinkNew("A.TMP", "D.DAT"), FileError);  // no such file
}

TYPED_TEST(FileSeamTest, SharedReadersShareButTheExclusiveHolderShutsThemOut) {
  this->Put("CAT.DAT", "records");
  {
    OpenResult first = this->files_.OpenShared("CAT.DAT");
    OpenResult second = this->files_.OpenShared("CAT.DAT");
    ASSERT_EQ(OpenStatus::kOk, first.status) << first.message;
    ASSERT_EQ(OpenStatus::kOk, second.status) << second.message;
    EXPECT_EQ(7, second.file->Length());
    if constexpr (TestFixture::kReal) {
      EXPECT_EQ(OpenStatus::kLocked, this->files_.Open("CAT.DAT", OpenMode::kReadWrite, true).status);
    }
  }
  OpenResult writer = this->files_.Open("CAT.DAT", OpenMode::kReadWrite, true);
  ASSERT_EQ(OpenStatus::kOk, writer.status) << writer.message;
  EXPECT_EQ(OpenStatus::kLocked, this->files_.OpenShared("CAT.DAT").status);
  EXPECT_EQ(OpenStatus::kMissing, this->files_.OpenShared("NONE.DAT").status);
}

TYPED_TEST(FileSeamTest, ReplaceWholeFileLeavesTheNewBytesAndNoTemporary) {
  this->Put("LIST", "old list");
  this->Put("LIST.tmp", "left over");
  EXPECT_EQ("", ReplaceWholeFile(this->files_, "LIST", "new"));
  EXPECT_EQ("new", this->Get("LIST"));
  EXPECT_EQ(FileKind::kMissing, this->files_.Kind("LIST.tmp"));
}

TEST(MemoryFileSeam, ReplaceWholeFileThatCannotCreateSaysSoAndLeavesTheOld) {
  MemoryFiles files;
  files.SetBytes("LIST", "old");
  files.FailOpen("LIST.tmp");
  EXPECT_EQ("cannot create LIST.tmp: Permission denied", ReplaceWholeFile(files, "LIST", "new"));
  EXPECT_EQ("old", files.Bytes("LIST"));
  EXPECT_FALSE(files.Has("LIST.tmp"));
}

TEST(RealFileSeam, ReplaceWholeFileNeverWritesThroughALinkPlantedAsItsTemporary) {
  TempFolder folder;
  RealFiles files;
  TempFolder::Write("VICTIM", "untouched");
  std::filesystem::create_symlink("VICTIM", "LIST.tmp");
  EXPECT_EQ("", ReplaceWholeFile(files, "LIST", "bytes"));
  EXPECT_EQ("bytes", TempFolder::Read("LIST"));
  EXPECT_EQ("untouched", TempFolder::Read("VICTIM"));
  EXPECT_EQ(FileKind::kMissing, files.Kind("LIST.tmp"));
}

TEST(RealFileSeam, ProgramPathIsThisTestProgram) {
  std::string path = ProgramPath();
  EXPECT_EQ("platform_real_tests", std::filesystem::path(path).filename());
  RealFiles files;
  EXPECT_EQ(FileKind::kRegular, files.Kind(path));
}

TEST(RealFileSeam, StreamsAreDescriptorsZeroOneAndTwo) {
  TempFolder folder;
  TempFolder::Write("in.txt", "typed\ninput");
  int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  int in = ::open("in.txt", O_RDONLY);
  int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  RealStreams streams;
  std::string input = streams.ReadInput();
  streams.Out("to out");
  streams.Err("to err");
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  ::close(in);
  ::close(out);
  ::close(err);
  EXPECT_EQ("typed\ninput", input);
  EXPECT_EQ("to out", TempFolder::Read("out.txt"));
  EXPECT_EQ("to err", TempFolder::Read("err.txt"));
}

}  // namespace
}  // namespace korvant
