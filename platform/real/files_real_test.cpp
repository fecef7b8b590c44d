#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

std::string ReadAt(File& f, int64_t offset, size_t n) {
  std::string out(n, '\0');
  size_t got = f.ReadAt(offset, {reinterpret_cast<uint8_t*>(out.data()), n});
  out.resize(got);
  return out;
}

class RealFilesTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  RealFiles files_;
};

TEST_F(RealFilesTest, ReadWriteCreatesAndWritesAtOffsets) {
  OpenResult r = files_.Open("DATA.DAT", OpenMode::kReadWrite);
  ASSERT_EQ(OpenStatus::kOk, r.status) << r.message;
  EXPECT_EQ(0, r.file->Length());
  r.file->WriteAt(4, Bytes("abc"));     // past the end: the gap reads as zero bytes
  r.file->WriteAt(0, Bytes("XY"));
  r.file->Sync();
  EXPECT_EQ(7, r.file->Length());
  EXPECT_EQ(std::string("XY\0\0abc", 7), TempFolder::Read("DATA.DAT"));
  EXPECT_EQ("bc", ReadAt(*r.file, 5, 10));  // short read at the end
  EXPECT_EQ("", ReadAt(*r.file, 7, 4));
  EXPECT_EQ("", ReadAt(*r.file, 100, 4));
}

TEST_F(RealFilesTest, ReadWriteKeepsAnExistingFile) {
  TempFolder::Write("DATA.DAT", "hello");
  OpenResult r = files_.Open("DATA.DAT", OpenMode::kReadWrite);
  ASSERT_EQ(OpenStatus::kOk, r.status);
  EXPECT_EQ("hello", ReadAt(*r.file, 0, 100));
}

TEST_F(RealFilesTest, TruncateEmptiesAndReadOnlyNeverCreates) {
  TempFolder::Write("LIST.CMD", "old contents");
  OpenResult t = files_.Open("LIST.CMD", OpenMode::kTruncate);
  ASSERT_EQ(OpenStatus::kOk, t.status);
  EXPECT_EQ(0, t.file->Length());

  for (bool lock : {false, true}) {
    OpenResult r = files_.Open("MISSING.SCR", OpenMode::kReadOnly, lock);
    EXPECT_EQ(OpenStatus::kMissing, r.status) << "lock " << lock;
    EXPECT_FALSE(r.message.empty());
    EXPECT_FALSE(files_.Exists("MISSING.SCR")) << "lock " << lock;
  }
}

TEST_F(RealFilesTest, AFileLockedElsewhereIsLeftUntouched) {
  TempFolder::Write("DATA.DAT", "records");
  OpenResult holder = files_.Open("DATA.DAT", OpenMode::kReadWrite, true);
  ASSERT_EQ(OpenStatus::kOk, holder.status) << holder.message;

  for (OpenMode mode : {OpenMode::kReadWrite, OpenMode::kReadOnly, OpenMode::kTruncate}) {
    OpenResult second = files_.Open("DATA.DAT", mode, true);
    EXPECT_EQ(OpenStatus::kLocked, second.status) << "mode " << int(mode);
    EXPECT_EQ(nullptr, second.file);
  }
  EXPECT_EQ("records", TempFolder::Read("DATA.DAT"));  // not emptied by the refused truncate

  holder.file.reset();  // closing gives the lock up
  OpenResult again = files_.Open("DATA.DAT", OpenMode::kReadWrite, true);
  EXPECT_EQ(OpenStatus::kOk, again.status) << again.message;
}

TEST_F(RealFilesTest, AMissingFileIsCreatedAndLocked) {
  OpenResult first = files_.Open("NEW.ISI", OpenMode::kReadWrite, true);
  ASSERT_EQ(OpenStatus::kOk, first.status);
  EXPECT_TRUE(files_.Exists("NEW.ISI"));
  EXPECT_EQ(OpenStatus::kLocked, files_.Open("NEW.ISI", OpenMode::kReadWrite, true).status);
}

TEST_F(RealFilesTest, RemoveAndRename) {
  TempFolder::Write("A.TMP", "new");
  TempFolder::Write("B.DAT", "old");
  files_.Rename("A.TMP", "B.DAT");
  EXPECT_FALSE(files_.Exists("A.TMP"));
  EXPECT_EQ("new", TempFolder::Read("B.DAT"));
  EXPECT_THROW(files_.Rename("A.TMP", "C.DAT"), FileError);

  files_.Remove("B.DAT");
  EXPECT_FALSE(files_.Exists("B.DAT"));
  EXPECT_NO_THROW(files_.Remove("B.DAT"));  // missing is fine
}

TEST_F(RealFilesTest, SystemFailuresNameTheFile) {
  TempFolder::Write("RO.DAT", "x");
  OpenResult r = files_.Open("RO.DAT", OpenMode::kReadOnly);
  ASSERT_EQ(OpenStatus::kOk, r.status);
  try {
    r.file->WriteAt(0, Bytes("y"));
    ADD_FAILURE() << "writing a read-only file did not fail";
  } catch (const FileError& e) {
    EXPECT_EQ("RO.DAT", e.name());
    EXPECT_NE(std::string(e.what()).find("RO.DAT: "), std::string::npos) << e.what();
  }

  std::filesystem::create_directory("FOLDER.DAT");
  OpenResult dir = files_.Open("FOLDER.DAT", OpenMode::kReadWrite);
  EXPECT_EQ(OpenStatus::kFailed, dir.status);
  EXPECT_EQ("Is a directory", dir.message);
  EXPECT_EQ(OpenStatus::kFailed, files_.Open("NO/SUCH.DAT", OpenMode::kReadWrite).status);
}

TEST_F(RealFilesTest, AnInterruptedSyncIsMadeAgain) {
  OpenResult r = files_.Open("DATA.DAT", OpenMode::kReadWrite);
  ASSERT_EQ(OpenStatus::kOk, r.status) << r.message;
  r.file->WriteAt(0, Bytes("record"));
  g_interrupted_syncs = 3;
  EXPECT_NO_THROW(r.file->Sync());
  EXPECT_EQ(0, g_interrupted_syncs);
  EXPECT_EQ("record", TempFolder::Read("DATA.DAT"));

  // The folder's sync that makes a rename or a new name last.
  TempFolder::Write("NEW.TMP", "new");
  g_interrupted_syncs = 3;
  EXPECT_NO_THROW(files_.Rename("NEW.TMP", "DATA.DAT"));
  EXPECT_EQ(0, g_interrupted_syncs);
  EXPECT_EQ("new", TempFolder::Read("DATA.DAT"));
  g_interrupted_syncs = 3;
  EXPECT_NO_THROW(files_.Open("MADE.DAT", OpenMode::kReadWrite));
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
      {"PIPE.DAT", OpenMode::kReadOnly, false}, {"PIPE.DAT", OpenMode::kReadWrite, false},
      {"PIPE.DAT", OpenMode::kTruncate, false}, {"PIPE.DAT", OpenMode::kReadOnly, true},
      {"NULL.DAT", OpenMode::kReadWrite, false}, {"NULL.DAT", OpenMode::kReadOnly, true},
      {"FOLDER.SCR", OpenMode::kReadOnly, false},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.name) + " mode " + std::to_string(int(c.mode)) + (c.shared ? " shared" : "");
    auto opened = std::async(std::launch::async, [&] {
      return c.shared ? files_.OpenShared(c.name) : files_.Open(c.name, c.mode, true);
    });
    if (opened.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
      ADD_FAILURE() << where << ": the open waits";
      int release = ::open("PIPE.DAT", O_RDWR | O_NONBLOCK);  // lets a waiting open go on
      opened.wait();
      ::close(release);
      continue;
    }
    OpenResult r = opened.get();
    EXPECT_EQ(OpenStatus::kFailed, r.status) << where;
    EXPECT_EQ(nullptr, r.file) << where;
    EXPECT_EQ("not a regular file (a pipe, a device or a folder)", r.message) << where;
  }
}

}  // namespace
}  // namespace korvant
