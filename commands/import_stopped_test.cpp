// An import adds every row or none, whatever stops it: stopped after each
// of its own writes, syncs, creations, removals and renames, as a killed
// process and as a power cut, the next open finds the catalogue as it was or
// with every row, never between; a full disk leaves it as it was.
#include <gtest/gtest.h>

#include "commands/command_test_support.h"

namespace korvant::testing {
namespace {

// Files over MemoryFiles that stop, as a kill or a power cut would, just
// after the nth change they make: a write, a sync, a creation, a removal or
// a rename (0: never).
class StopAfterChange : public FilesWrapper {
 public:
  StopAfterChange(MemoryFiles& base, int n, MemoryFiles::Crash kind)
      : FilesWrapper(base), base_(base), stop_at_(n), kind_(kind) {}

  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) override {
    const bool creates = !base_.Has(name) && mode != OpenMode::kReadOnly;
    Status opened = base_.Open(name, mode, out, lock);
    if (opened.ok()) out = std::make_unique<Counted>(*this, std::move(out));
    if (opened.ok() && creates) Changed();
    return opened;
  }
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override {
    Status made = base_.CreateNew(name, out);
    if (made.ok()) {
      out = std::make_unique<Counted>(*this, std::move(out));
      Changed();
    }
    return made;
  }
  Status Remove(const std::string& name) override {
    const bool had = base_.Has(name);
    Status removed = base_.Remove(name);
    if (had) Changed();
    return removed;
  }
  Status Rename(const std::string& from, const std::string& to) override {
    Status renamed = base_.Rename(from, to);
    Changed();
    return renamed;
  }
  int changes() const { return changes_; }

 private:
  class Counted : public File {
   public:
    Counted(StopAfterChange& owner, std::unique_ptr<File> file) : owner_(owner), file_(std::move(file)) {}
    int64_t Length() override { return file_->Length(); }
    size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override { return file_->ReadAt(offset, bytes); }
    void WriteAt(int64_t offset, std::span<const uint8_t> bytes) override {
      file_->WriteAt(offset, bytes);
      owner_.Changed();
    }
    void Sync() override {
      file_->Sync();
      owner_.Changed();
    }

   private:
    StopAfterChange& owner_;
    std::unique_ptr<File> file_;
  };

  void Changed() {
    if (++changes_ != stop_at_) return;
    if (kind_ == MemoryFiles::Crash::kPowerCut) base_.LoseUnsyncedWrites();
    throw SimulatedCrash();
  }
  MemoryFiles& base_;
  int stop_at_;
  MemoryFiles::Crash kind_;
  int changes_ = 0;
};

const std::string kCsv = "Program,Remarks\r\nOne,1\r\nTwo,2\r\nThree,3\r\n";

// A catalogue saved through the program's own saves, a record deleted.
void Seed(MemoryFiles& files) { BuildCatalogue(files, {RecordBytes("Before"), RecordBytes("Gone")}, {2}); }

Ran ImportThrough(Files& files) {
  ImportOptions options;
  options.file = "in.csv";
  return RunOn(files, [&](CommandEnv& env) {
    ImportInput input = OpenImportInput(env, options.file);
    return RunImport(env, options, input);
  });
}

// The catalogue as the next open leaves it, in record order.
std::string Opened(MemoryFiles& files) {
  {
    const FieldTable table = FieldTable::BuiltIn();
    std::unique_ptr<Catalogue> cat;
    EXPECT_TRUE(Catalogue::Open(files, table, cat).status.ok());
  }
  return Export(files, ExportOptions::Format::kCsv, ExportOptions::Order::kRecord).out;
}

TEST(ImportStopped, AfterEveryChangeOfItsOwnTheCatalogueIsAsBeforeOrHasEveryRow) {
  MemoryFiles before_files, after_files;
  Seed(before_files);
  Seed(after_files);
  after_files.SetBytes("in.csv", kCsv);
  StopAfterChange counting(after_files, 0, MemoryFiles::Crash::kProcessKilled);
  ASSERT_EQ(0, ImportThrough(counting).status);
  const int changes = counting.changes();
  const std::string before = Opened(before_files), after = Opened(after_files);
  ASSERT_NE(before, after);
  // Three new files (made, written, synced), the intent file (its temporary
  // made, written, synced, renamed), three renames and its removal.
  EXPECT_GE(changes, 17);
  for (auto kind : {MemoryFiles::Crash::kProcessKilled, MemoryFiles::Crash::kPowerCut}) {
    int as_before = 0, with_every_row = 0;
    for (int n = 1; n <= changes; ++n) {
      SCOPED_TRACE(std::string(kind == MemoryFiles::Crash::kPowerCut ? "power cut" : "killed") + " after change " +
                   std::to_string(n));
      MemoryFiles files;
      Seed(files);
      files.SetBytes("in.csv", kCsv);
      StopAfterChange stop(files, n, kind);
      EXPECT_THROW(ImportThrough(stop), SimulatedCrash);
      const std::string opened = Opened(files);
      EXPECT_TRUE(opened == before || opened == after) << opened;
      as_before += opened == before;
      with_every_row += opened == after;
      // What a stopped import left is gone once the import runs again.
      const Ran again = Import(files, kCsv);
      EXPECT_EQ(0, again.status) << again.err;
      for (const char* left : {"KORVANT.INT", "KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
        EXPECT_FALSE(files.Has(left)) << left;
    }
    // Both outcomes were met: the stops fell before and after the intent file.
    EXPECT_GT(as_before, 0);
    EXPECT_GT(with_every_row, 0);
  }
}

// A disk that fills at the nth write: said, and the catalogue as it was
// with nothing of the import left.
class FullAfterWrites : public FilesWrapper {
 public:
  FullAfterWrites(Files& base, int n) : FilesWrapper(base), left_(n) {}
  Status CreateNew(const std::string& name, std::unique_ptr<File>& out) override {
    Status made = base().CreateNew(name, out);
    if (made.ok()) out = std::make_unique<Full>(*this, name, std::move(out));
    return made;
  }
  Status Open(const std::string& name, OpenMode mode, std::unique_ptr<File>& out, bool lock) override {
    Status opened = base().Open(name, mode, out, lock);
    if (opened.ok()) out = std::make_unique<Full>(*this, name, std::move(out));
    return opened;
  }

 private:
  class Full : public File {
   public:
    Full(FullAfterWrites& owner, std::string name, std::unique_ptr<File> file)
        : owner_(owner), name_(std::move(name)), file_(std::move(file)) {}
    int64_t Length() override { return file_->Length(); }
    size_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override { return file_->ReadAt(offset, bytes); }
    void WriteAt(int64_t offset, std::span<const uint8_t> bytes) override {
      if (owner_.left_-- <= 0) throw FileError(name_, "No space left on device");
      file_->WriteAt(offset, bytes);
    }
    void Sync() override { file_->Sync(); }

   private:
    FullAfterWrites& owner_;
    std::string name_;
    std::unique_ptr<File> file_;
  };
  int left_;
};

TEST(ImportStopped, AFullDiskLeavesTheCatalogueAsItWas) {
  const char* const kFull[] = {
      "korvant: KORVANT.DAT.NEW: No space left on device (the catalogue is as it was)\n",
      "korvant: KORVANT.ISI.NEW: No space left on device (the catalogue is as it was)\n",
      "korvant: KORVANT.MAP.NEW: No space left on device (the catalogue is as it was)\n",
      "korvant: KORVANT.INT.tmp: No space left on device (the catalogue is as it was)\n",
  };
  for (int n = 0; n < 4; ++n) {
    MemoryFiles files;
    Seed(files);
    const auto before = CatalogueFiles(files);
    files.SetBytes("in.csv", kCsv);
    FullAfterWrites full(files, n);
    const Ran ran = ImportThrough(full);
    EXPECT_EQ(2, ran.status) << n;
    EXPECT_EQ(kFull[n], ran.err) << n;
    EXPECT_EQ("", ran.out) << n;
    EXPECT_EQ(before, CatalogueFiles(files)) << n;
    for (const char* left : {"KORVANT.INT", "KORVANT.INT.tmp", "KORVANT.DAT.NEW", "KORVANT.ISI.NEW", "KORVANT.MAP.NEW"})
      EXPECT_FALSE(files.Has(left)) << n << ": " << left;
  }
}

}  // namespace
}  // namespace korvant::testing
