// What the commands and printer targets need of the file layer, the same
// cases on both backends: RealFiles in a temporary folder and MemoryFiles.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/bytes.h"
#include "platform/files_memory.h"
#include "platform/files_overlay.h"
#include "platform/input.h"
#include "platform/real/real_platform.h"
#include "tests/support/temp_folder.h"

namespace korvant {
namespace {

using testing::TempFolder;

// Each case written with TYPED_TEST runs once for each backend in Backends, on a fresh fixture.
// Put and Get go through the backend under test, so a case never has to know whether its bytes lie
// on disk or in memory. The folder is declared before the files, so it is set up first and taken
// down last.
template <typename FilesT>
class FileSeamTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { WriteWholeFile(files_, name, bytes); }
  std::string Get(const std::string& name) { return ReadWholeFile(files_, name); }
  // Lets a case leave out, with if constexpr, the steps that only a real folder can take.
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
  // mkfifo makes its pipe on the disk, behind the back of files_, so this step has a meaning for
  // the real backend only.
  if constexpr (TestFixture::kReal) {
    ASSERT_EQ(0, ::mkfifo("PIPE", 0600));
    EXPECT_EQ(FileKind::kOther, this->files_.Kind("PIPE"));
  }
}

// False is the answer for a used name whether a file or a folder holds it, so a caller cannot take
// false to mean that the folder is there.
TYPED_TEST(FileSeamTest, MakeFolderNeverTakesAUsedName) {
  this->Put("TAKEN", "file");
  EXPECT_FALSE(this->files_.MakeFolder("TAKEN"));
  EXPECT_EQ("file", this->Get("TAKEN"));
  EXPECT_TRUE(this->files_.MakeFolder("NEW"));
  EXPECT_FALSE(this->files_.MakeFolder("NEW"));
}

TYPED_TEST(FileSeamTest, CreateNewMakesOnlyAFreeName) {
  std::unique_ptr<File> made;
  const Status created = this->files_.CreateNew("NEW.TXT", made);
  ASSERT_TRUE(created.ok()) << created.ForStderr();
  made->WriteAt(0, AsBytes("fresh"));
  // Closes the new file before it is read back by name and before the second CreateNew, so that
  // the refusal below comes from the name and not from an open file.
  made.reset();
  EXPECT_EQ("fresh", this->Get("NEW.TXT"));

  std::unique_ptr<File> again;
  const Status taken = this->files_.CreateNew("NEW.TXT", again);
  // A taken name is kSystem, not kInUse: kInUse is kept for locks held by another open.
  EXPECT_EQ(Status::Kind::kSystem, taken.kind());
  EXPECT_EQ("NEW.TXT: File exists", taken.ForStderr());
  EXPECT_EQ("fresh", this->Get("NEW.TXT"));
}

TYPED_TEST(FileSeamTest, AFolderOpensAsNotARegularFile) {
  ASSERT_TRUE(this->files_.MakeFolder("KORVANT.MAP"));
  for (OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite}) {
    std::unique_ptr<File> file;
    const Status opened = this->files_.Open("KORVANT.MAP", mode, file);
    EXPECT_EQ(Status::Kind::kNotRegular, opened.kind()) << int(mode);
    // The wording is compared in full because both backends must give the user the same message
    // for the same fault.
    EXPECT_EQ("KORVANT.MAP: not a regular file (a pipe, a device or a folder)", opened.ForStderr()) << int(mode);
  }
}

TEST(RealFileSeam, CreateNewNeverFollowsALink) {
  TempFolder folder;
  RealFiles files;
  // TARGET does not exist, so a create that followed the link would succeed and make it. The check
  // after the call would then find TARGET.
  std::filesystem::create_symlink("TARGET", "LINK");  // dangling
  std::unique_ptr<File> made;
  EXPECT_EQ(Status::Kind::kSystem, files.CreateNew("LINK", made).kind());
  EXPECT_FALSE(std::filesystem::exists("TARGET"));
}

// LinkNew has two ways to fail. False means that the new name is taken and another may be tried,
// as PdfPrinterTarget::Write does with NAME-2; a FileError means that the link could not be made
// at all, here because its source is gone.
TYPED_TEST(FileSeamTest, LinkNewNeverOverwrites) {
  this->Put("A.TMP", "new");
  this->Put("B.DAT", "old");
  EXPECT_FALSE(this->files_.LinkNew("A.TMP", "B.DAT"));
  EXPECT_EQ("old", this->Get("B.DAT"));
  EXPECT_TRUE(this->files_.LinkNew("A.TMP", "C.DAT"));
  // Removing the first name must not take the bytes with it: C.DAT is a full name of its own.
  ASSERT_TRUE(this->files_.Remove("A.TMP").ok());
  EXPECT_EQ("new", this->Get("C.DAT"));
  EXPECT_THROW(this->files_.LinkNew("A.TMP", "D.DAT"), FileError);  // no such file
}

TYPED_TEST(FileSeamTest, ListFolderNamesWhatAFolderHolds) {
  this->Put("A.PDF", "a");
  this->Put("B.TMP", "b");
  ASSERT_TRUE(this->files_.MakeFolder("SUB"));
  this->Put("SUB/C.PDF", "c");
  const auto listed = [&](const std::string& folder) {
    std::vector<std::string> names;
    EXPECT_TRUE(this->files_.ListFolder(folder, names).ok()) << folder;
    // A folder gives its names in no fixed order, so they are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  // The empty name lists the current folder. SUB appears as a name, but what it holds does not,
  // and names come back without their folder in front.
  EXPECT_EQ((std::vector<std::string>{"A.PDF", "B.TMP", "SUB"}), listed(""));
  EXPECT_EQ((std::vector<std::string>{"C.PDF"}), listed("SUB"));
  EXPECT_EQ((std::vector<std::string>{"C.PDF"}), listed("SUB/"));
  std::vector<std::string> names;
  EXPECT_EQ("NONE: No such file or directory", this->files_.ListFolder("NONE", names).ForStderr());
}

TYPED_TEST(FileSeamTest, SharedReadersShareButTheExclusiveHolderShutsThemOut) {
  this->Put("CAT.DAT", "records");
  // Takes the result of each open that should be refused, and is declared outside the block
  // because both halves use it.
  std::unique_ptr<File> refused;
  {
    std::unique_ptr<File> first, second;
    ASSERT_TRUE(this->files_.OpenShared("CAT.DAT", first).ok());
    ASSERT_TRUE(this->files_.OpenShared("CAT.DAT", second).ok());
    EXPECT_EQ(7, second->Length());
    // Shared readers keep out an exclusive open as well; this half of the rule is asked of the
    // real backend only.
    if constexpr (TestFixture::kReal) {
      EXPECT_EQ(Status::Kind::kInUse, this->files_.Open("CAT.DAT", OpenMode::kReadWrite, refused, true).kind());
    }
  }
  // Both readers were closed at the end of the block above. Were they still open, the real backend
  // would answer kInUse here too.
  std::unique_ptr<File> writer;
  ASSERT_TRUE(this->files_.Open("CAT.DAT", OpenMode::kReadWrite, writer, true).ok());
  const Status shut_out = this->files_.OpenShared("CAT.DAT", refused);
  EXPECT_EQ(Status::Kind::kInUse, shut_out.kind());
  EXPECT_EQ("CAT.DAT: the catalogue is in use (korvant is running on this folder); try again when it has ended",
            shut_out.ForStderr());
  EXPECT_EQ(Status::Kind::kMissing, this->files_.OpenShared("NONE.DAT", refused).kind());
}

TYPED_TEST(FileSeamTest, ReplaceWholeFileLeavesTheNewBytesAndNoTemporary) {
  this->Put("LIST", "old list");
  // A temporary left by an earlier run must neither stop the replacement nor outlive it.
  this->Put("LIST.tmp", "left over");
  EXPECT_TRUE(ReplaceWholeFile(this->files_, "LIST", "new").ok());
  EXPECT_EQ("new", this->Get("LIST"));
  EXPECT_EQ(FileKind::kMissing, this->files_.Kind("LIST.tmp"));
}

TEST(MemoryFileSeam, ReplaceWholeFileThatCannotCreateSaysSoAndLeavesTheOld) {
  MemoryFiles files;
  files.SetBytes("LIST", "old");
  // The failure is set on the temporary's name, so the replacement stops before LIST is touched,
  // and the message names LIST.tmp.
  files.FailOpen("LIST.tmp");
  EXPECT_EQ("LIST.tmp: Permission denied", ReplaceWholeFile(files, "LIST", "new").ForStderr());
  EXPECT_EQ("old", files.Bytes("LIST"));
  EXPECT_FALSE(files.Has("LIST.tmp"));
}

// A rename made before the folder's sync failed: the new file is in place,
// and the failure says so rather than that it could not be renamed.
TEST(MemoryFileSeam, ReplaceWholeFileWhoseFolderCannotBeSyncedSaysTheFileIsInPlace) {
  MemoryFiles files;
  files.SetBytes("LIST", "old");
  files.FailFolderSync("LIST");
  const Status replaced = ReplaceWholeFile(files, "LIST", "new");
  // A kind of its own lets a caller tell this from a failure that left the old bytes: here LIST
  // already holds the new ones.
  EXPECT_EQ(Status::Kind::kNotSynced, replaced.kind());
  EXPECT_EQ("LIST: in place, but its folder could not be synced: Input/output error", replaced.ForStderr());
  EXPECT_EQ("new", files.Bytes("LIST"));
  EXPECT_FALSE(files.Has("LIST.tmp"));
}

TEST(RealFileSeam, ReplaceWholeFileNeverWritesThroughALinkPlantedAsItsTemporary) {
  TempFolder folder;
  RealFiles files;
  TempFolder::Write("VICTIM", "untouched");
  // Opening LIST.tmp for writing without removing it first would follow the link and put the new
  // bytes into VICTIM.
  std::filesystem::create_symlink("VICTIM", "LIST.tmp");
  EXPECT_TRUE(ReplaceWholeFile(files, "LIST", "bytes").ok());
  EXPECT_EQ("bytes", TempFolder::Read("LIST"));
  EXPECT_EQ("untouched", TempFolder::Read("VICTIM"));
  EXPECT_EQ(FileKind::kMissing, files.Kind("LIST.tmp"));
}

// The one reader of the programs' inputs: the bytes to the end in chunks
// of at most kInputChunk, the end an empty chunk; a missing file or one that
// is not a regular file is said before any byte is read.
TYPED_TEST(FileSeamTest, AnInputFileIsReadInChunksToItsEnd) {
  // Ten bytes more than one chunk force a second, short read, and the different last byte shows up
  // a tail that is lost or read twice.
  std::string bytes(kInputChunk + 10, 'x');
  bytes.back() = 'y';
  this->Put("IN.CSV", bytes);
  std::unique_ptr<InputFile> input;
  ASSERT_TRUE(InputFile::Open(this->files_, "IN.CSV", input).ok());
  std::vector<size_t> sizes;
  std::string read, chunk;
  for (;;) {
    ASSERT_TRUE(input->Read(chunk).ok());
    // The size is noted before the loop ends, so the empty chunk that marks the end is counted as
    // the final 0.
    sizes.push_back(chunk.size());
    if (chunk.empty()) break;
    read += chunk;
  }
  EXPECT_EQ((std::vector<size_t>{kInputChunk, 10, 0}), sizes);
  EXPECT_EQ(bytes, read);

  ASSERT_TRUE(this->files_.MakeFolder("FOLDER.CSV"));
  EXPECT_EQ("NONE.CSV: No such file or directory", InputFile::Open(this->files_, "NONE.CSV", input).ForStderr());
  EXPECT_EQ("FOLDER.CSV: not a regular file (a pipe, a device or a folder)",
            InputFile::Open(this->files_, "FOLDER.CSV", input).ForStderr());
}

// Files whose file fails every read from `fail_at` on, as a disk that
// cannot give the rest of a file does.
class FailingReads : public FilesWrapper {
 public:
  FailingReads(Files& base, int64_t fail_at) : FilesWrapper(base), fail_at_(fail_at) {}
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) override {
    std::unique_ptr<File> file;
    // A file that cannot be opened gives the base's own status and leaves out as it was; only
    // reads are made to fail.
    if (Status opened = base().Open(name, mode, file, lock); !opened.ok()) return opened;
    out = std::make_unique<Failing>(name, std::move(file), fail_at_);
    return {};
  }

 private:
  // Owns the base file and keeps the name for the error it throws.
  struct Failing : File {
    Failing(std::string file_name, std::unique_ptr<File> base_file, int64_t fail_from)
        : name(std::move(file_name)), file(std::move(base_file)), fail_at(fail_from) {}
    int64_t Length() override { return file->Length(); }
    size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override {
      if (offset >= fail_at) throw FileError(name, "Input/output error");
      // A read that starts before fail_at is cut short there. With fail_at 7, a read at 0 into a
      // large buffer gives at most 7 bytes, and the next one, at 7, throws. The difference is
      // above zero because the line before has dealt with every other offset.
      return file->ReadAt(offset, bytes.first(std::min<size_t>(bytes.size(), static_cast<size_t>(fail_at - offset))));
    }
    void WriteAt(int64_t offset, std::span<const uint8_t> bytes) override { file->WriteAt(offset, bytes); }
    void Sync() override { file->Sync(); }
    std::string name;
    std::unique_ptr<File> file;
    int64_t fail_at;
  };
  int64_t fail_at_;
};

TEST(MemoryFileSeam, AReadErrorIsAResultOfItsOwnAndNoEndOfTheInput) {
  MemoryFiles memory;
  memory.SetBytes("IN.PRN", "printed bytes");
  FailingReads files(memory, 7);
  std::unique_ptr<InputFile> input;
  ASSERT_TRUE(InputFile::Open(files, "IN.PRN", input).ok());
  std::string bytes;
  // The FileError thrown by the second read comes back as a status, and the 7 bytes already read
  // stay in the string.
  const Status read = input->ReadToEnd(bytes);
  EXPECT_EQ(Status::Kind::kSystem, read.kind());
  EXPECT_EQ("IN.PRN: Input/output error", read.ForStderr());
  EXPECT_EQ("printed", bytes);  // what came before the error
}

// A wrapper that overrides nothing reaches the files underneath with every
// call, the two with a default in Files too; the overlay passes IsLink on.
TEST(RealFileSeam, AWrapperPassesEveryCallOn) {
  TempFolder folder;
  RealFiles real;
  TempFolder::Write("TARGET", "old");
  std::filesystem::create_symlink("TARGET", "LINK");
  FilesWrapper wrapped(real);
  OverlayFiles overlay(real);
  EXPECT_TRUE(wrapped.IsLink("LINK"));
  EXPECT_TRUE(overlay.IsLink("LINK"));
  EXPECT_FALSE(wrapped.IsLink("TARGET"));
  // Unlike ReplaceWholeFile, this writes through the link into the file it points to, and it does
  // not create a missing file.
  EXPECT_TRUE(wrapped.WriteInPlace("LINK", "new").ok());
  EXPECT_EQ("new", TempFolder::Read("TARGET"));
  EXPECT_EQ("GONE: No such file or directory", wrapped.WriteInPlace("GONE", "x").ForStderr());
  EXPECT_EQ(FileKind::kMissing, real.Kind("GONE"));
}

TEST(RealFileSeam, ProgramPathIsThisTestProgram) {
  std::string path = ProgramPath();
  // The name is that of the built test program, so renaming the program means changing it here.
  EXPECT_EQ("platform_real_tests", std::filesystem::path(path).filename());
  RealFiles files;
  EXPECT_EQ(FileKind::kRegular, files.Kind(path));
}

TEST(RealFileSeam, StreamsAreDescriptorsZeroOneAndTwo) {
  TempFolder folder;
  TempFolder::Write("in.txt", "typed\ninput");
  // Copies of the test's own three streams, taken before dup2 replaces them, are the only way back
  // to them.
  int saved[3] = {::dup(0), ::dup(1), ::dup(2)};
  int in = ::open("in.txt", O_RDONLY);
  int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  RealStreams streams;
  std::string input;
  const Status read = streams.StandardInput().ReadToEnd(input);
  streams.Out("to out");
  streams.Err("to err");
  // The streams are put back before any check, since a failed check would otherwise print its
  // message into out.txt.
  for (int fd = 0; fd < 3; ++fd) {
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  ::close(in);
  ::close(out);
  ::close(err);
  EXPECT_TRUE(read.ok()) << read.ForStderr();
  EXPECT_EQ("typed\ninput", input);
  // streams is still alive here, so Out and Err must have written their bytes at once and not held
  // them back for a destructor.
  EXPECT_EQ("to out", TempFolder::Read("out.txt"));
  EXPECT_EQ("to err", TempFolder::Read("err.txt"));
}

}  // namespace
}  // namespace korvant
