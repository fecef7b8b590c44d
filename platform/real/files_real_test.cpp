#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <vector>

#include "core/bytes.h"
#include "platform/real/real_platform.h"
#include "tests/support/temp_folder.h"

namespace {
int g_interrupted_syncs = 0;  // how many coming syncs fail with EINTR

// The next sync fails with EINTR while the count lasts.
bool Interrupted() {
  if (g_interrupted_syncs == 0) return false;
  --g_interrupted_syncs;
  errno = EINTR;
  return true;
}
}  // namespace

// These stand in for the C library's, so that a sync can be interrupted on
// cue as a signal arriving during it does: a file's data, and a folder after
// a rename or a new name.
extern "C" int fdatasync(int fd) { return Interrupted() ? -1 : static_cast<int>(::syscall(SYS_fdatasync, fd)); }
extern "C" int fsync(int fd) { return Interrupted() ? -1 : static_cast<int>(::syscall(SYS_fsync, fd)); }

namespace korvant {
namespace {

using testing::TempFolder;

std::string ReadAt(File& f, int64_t offset, size_t n) {
  std::string out(n, '\0');
  out.resize(f.ReadAt(offset, AsBytes(out)));
  return out;
}

class RealFilesTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  RealFiles files_;
};

TEST_F(RealFilesTest, ReadWriteCreatesAndWritesAtOffsets) {
  std::unique_ptr<File> r;
  const Status opened = files_.Open("DATA.DAT", OpenMode::kReadWrite, r);
  ASSERT_TRUE(opened.ok()) << opened.ForStderr();
  EXPECT_EQ(0, r->Length());
  r->WriteAt(4, AsBytes("abc"));  // past the end: the gap reads as zero bytes
  r->WriteAt(0, AsBytes("XY"));
  r->Sync();
  EXPECT_EQ(7, r->Length());
  EXPECT_EQ(std::string("XY\0\0abc", 7), TempFolder::Read("DATA.DAT"));
  EXPECT_EQ("bc", ReadAt(*r, 5, 10));  // short read at the end
  EXPECT_EQ("", ReadAt(*r, 7, 4));
  EXPECT_EQ("", ReadAt(*r, 100, 4));
}

TEST_F(RealFilesTest, ReadWriteKeepsAnExistingFile) {
  TempFolder::Write("DATA.DAT", "hello");
  std::unique_ptr<File> r;
  ASSERT_TRUE(files_.Open("DATA.DAT", OpenMode::kReadWrite, r).ok());
  EXPECT_EQ("hello", ReadAt(*r, 0, 100));
}

TEST_F(RealFilesTest, TruncateEmptiesAndReadOnlyNeverCreates) {
  TempFolder::Write("LIST.CMD", "old contents");
  std::unique_ptr<File> t;
  ASSERT_TRUE(files_.Open("LIST.CMD", OpenMode::kTruncate, t).ok());
  EXPECT_EQ(0, t->Length());

  for (bool lock : {false, true}) {
    std::unique_ptr<File> r;
    const Status opened = files_.Open("MISSING.SCR", OpenMode::kReadOnly, r, lock);
    EXPECT_EQ(Status::Kind::kMissing, opened.kind()) << "lock " << lock;
    EXPECT_EQ("MISSING.SCR: No such file or directory", opened.ForStderr()) << "lock " << lock;
    EXPECT_FALSE(files_.Exists("MISSING.SCR")) << "lock " << lock;
  }
}

TEST_F(RealFilesTest, AFileLockedElsewhereIsLeftUntouched) {
  TempFolder::Write("DATA.DAT", "records");
  std::unique_ptr<File> holder;
  const Status held = files_.Open("DATA.DAT", OpenMode::kReadWrite, holder, true);
  ASSERT_TRUE(held.ok()) << held.ForStderr();

  for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly, OpenMode::kTruncate}) {
    std::unique_ptr<File> second;
    EXPECT_EQ(Status::Kind::kInUse, files_.Open("DATA.DAT", mode, second, true).kind()) << "mode " << int(mode);
    EXPECT_EQ(nullptr, second);
  }
  EXPECT_EQ("records", TempFolder::Read("DATA.DAT"));  // not emptied by the refused truncate

  holder.reset();  // closing gives the lock up
  std::unique_ptr<File> again;
  const Status reopened = files_.Open("DATA.DAT", OpenMode::kReadWrite, again, true);
  EXPECT_TRUE(reopened.ok()) << reopened.ForStderr();
}

TEST_F(RealFilesTest, AMissingFileIsCreatedAndLocked) {
  std::unique_ptr<File> first, second;
  ASSERT_TRUE(files_.Open("NEW.ISI", OpenMode::kReadWrite, first, true).ok());
  EXPECT_TRUE(files_.Exists("NEW.ISI"));
  EXPECT_EQ(Status::Kind::kInUse, files_.Open("NEW.ISI", OpenMode::kReadWrite, second, true).kind());
}

TEST_F(RealFilesTest, RemoveAndRename) {
  TempFolder::Write("A.TMP", "new");
  TempFolder::Write("B.DAT", "old");
  ASSERT_TRUE(files_.Rename("A.TMP", "B.DAT").ok());
  EXPECT_FALSE(files_.Exists("A.TMP"));
  EXPECT_EQ("new", TempFolder::Read("B.DAT"));

  ASSERT_TRUE(files_.Remove("B.DAT").ok());
  EXPECT_FALSE(files_.Exists("B.DAT"));
  EXPECT_TRUE(files_.Remove("B.DAT").ok());  // missing is fine
}

// A rename that fails names the file at fault: the one to be renamed when
// it is not there, else the one it was to replace.
TEST_F(RealFilesTest, AFailedRenameNamesTheFileThatFailed) {
  TempFolder::Write("A.TMP", "new");
  std::filesystem::create_directory("FOLDER.DAT");
  TempFolder::Write("FOLDER.DAT/INSIDE", "x");
  struct Case {
    const char* from;
    const char* to;
    const char* said;
  };
  const Case cases[] = {
      {"GONE.TMP", "C.DAT", "GONE.TMP: No such file or directory"},
      {"A.TMP", "FOLDER.DAT", "FOLDER.DAT: not a regular file (a pipe, a device or a folder)"},
      {"A.TMP", "NO/SUCH.DAT", "NO/SUCH.DAT: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Status renamed = files_.Rename(c.from, c.to);
    EXPECT_FALSE(renamed.ok()) << c.from << " -> " << c.to;
    EXPECT_EQ(c.said, renamed.ForStderr()) << c.from << " -> " << c.to;
  }
  EXPECT_EQ("new", TempFolder::Read("A.TMP"));
}

TEST_F(RealFilesTest, SystemFailuresNameTheFile) {
  TempFolder::Write("RO.DAT", "x");
  std::unique_ptr<File> r;
  ASSERT_TRUE(files_.Open("RO.DAT", OpenMode::kReadOnly, r).ok());
  try {
    r->WriteAt(0, AsBytes("y"));
    ADD_FAILURE() << "writing a read-only file did not fail";
  } catch (const FileError& e) {
    EXPECT_EQ("RO.DAT", e.status().file());
    EXPECT_EQ(Status::Kind::kSystem, e.status().kind());
    EXPECT_NE(std::string(e.what()).find("RO.DAT: "), std::string::npos) << e.what();
  }

  std::filesystem::create_directory("FOLDER.DAT");
  std::unique_ptr<File> dir;
  const Status folder = files_.Open("FOLDER.DAT", OpenMode::kReadWrite, dir);
  EXPECT_EQ(Status::Kind::kNotRegular, folder.kind());
  EXPECT_EQ("FOLDER.DAT: not a regular file (a pipe, a device or a folder)", folder.ForStderr());
  const Status nowhere = files_.Open("NO/SUCH.DAT", OpenMode::kReadWrite, dir);
  EXPECT_EQ("NO/SUCH.DAT: No such file or directory", nowhere.ForStderr());
}

TEST_F(RealFilesTest, AnInterruptedSyncIsMadeAgain) {
  std::unique_ptr<File> r;
  const Status opened = files_.Open("DATA.DAT", OpenMode::kReadWrite, r);
  ASSERT_TRUE(opened.ok()) << opened.ForStderr();
  r->WriteAt(0, AsBytes("record"));
  g_interrupted_syncs = 3;
  EXPECT_NO_THROW(r->Sync());
  EXPECT_EQ(0, g_interrupted_syncs);
  EXPECT_EQ("record", TempFolder::Read("DATA.DAT"));

  // The folder's sync that makes a rename or a new name last.
  TempFolder::Write("NEW.TMP", "new");
  g_interrupted_syncs = 3;
  EXPECT_TRUE(files_.Rename("NEW.TMP", "DATA.DAT").ok());
  EXPECT_EQ(0, g_interrupted_syncs);
  EXPECT_EQ("new", TempFolder::Read("DATA.DAT"));
  g_interrupted_syncs = 3;
  std::unique_ptr<File> made;
  EXPECT_TRUE(files_.Open("MADE.DAT", OpenMode::kReadWrite, made).ok());
  EXPECT_EQ(0, g_interrupted_syncs);
  g_interrupted_syncs = 0;
}

// Every open of a file the program keeps its data in refuses anything but a
// regular file, at once: a pipe would wait for a writer (or take bytes that
// are gone for good), a device would fail the first save with "Illegal seek".
TEST_F(RealFilesTest, APipeADeviceOrAFolderIsRefusedWithoutWaiting) {
  ASSERT_EQ(0, ::mkfifo("PIPE.DAT", 0600));
  std::filesystem::create_symlink("/dev/null", "NULL.DAT");
  std::filesystem::create_directory("FOLDER.SCR");
  struct Case {
    const char* name;
    OpenMode mode;
    bool shared;
  };
  const Case cases[] = {
      {"PIPE.DAT", OpenMode::kReadOnly, false},   {"PIPE.DAT", OpenMode::kReadWrite, false},
      {"PIPE.DAT", OpenMode::kTruncate, false},   {"PIPE.DAT", OpenMode::kReadOnly, true},
      {"NULL.DAT", OpenMode::kReadWrite, false},  {"NULL.DAT", OpenMode::kReadOnly, true},
      {"FOLDER.SCR", OpenMode::kReadOnly, false},
  };
  for (const Case& c : cases) {
    const std::string where =
        std::string(c.name) + " mode " + std::to_string(int(c.mode)) + (c.shared ? " shared" : "");
    std::unique_ptr<File> file;
    auto opened = std::async(std::launch::async, [&] {
      return c.shared ? files_.OpenShared(c.name, file) : files_.Open(c.name, c.mode, file, true);
    });
    if (opened.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      ADD_FAILURE() << where << ": the open waits";
      int release = ::open("PIPE.DAT", O_RDWR | O_NONBLOCK);  // lets a waiting open go on
      opened.wait();
      ::close(release);
      continue;
    }
    const Status r = opened.get();
    EXPECT_EQ(Status::Kind::kNotRegular, r.kind()) << where;
    EXPECT_EQ(nullptr, file) << where;
    EXPECT_EQ(std::string(c.name) + ": not a regular file (a pipe, a device or a folder)", r.ForStderr()) << where;
  }
}

}  // namespace
}  // namespace korvant
