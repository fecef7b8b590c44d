// The readers (export, check, import --dry-run) beside the running program:
// they hold the save lock shared only while they read the three files into
// memory, never while they write what they found; and a reader running
// while the program saves sees the catalogue as the last whole save left
// it, never half a save.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "commands/check.h"
#include "commands/command_test_support.h"
#include "platform/real/real_platform.h"
#include "storage/storage_test_support.h"
#include "tests/support/temp_folder.h"

namespace korvant::testing {
namespace {

// Standard output that notes, at every write, whether the save lock is held.
class LockWatchingStreams : public Streams {
 public:
  explicit LockWatchingStreams(MemoryFiles& files) : files_(files) {}
  Input& StandardInput() override { return input_; }
  void Out(std::string_view bytes) override {
    out += bytes;
    if (files_.LockHeld("KORVANT.LCK")) ++written_under_the_lock;
    ++writes;
  }
  void Err(std::string_view bytes) override { err += bytes; }
  std::string out, err;
  int writes = 0, written_under_the_lock = 0;

 private:
  MemoryFiles& files_;
  StringInput input_;
};

TEST(Readers, WriteTheirOutputWithTheSaveLockLetGo) {
  MemoryFiles files;
  std::vector<std::string> records;
  // Enough rows that export writes its output in several pieces.
  for (int i = 0; i < 1500; ++i) records.push_back(RecordBytes("Program " + std::to_string(i), std::string(60, 'r')));
  BuildCatalogue(files, records);
  files.SetBytes("in.csv", "Program\r\nNew\r\n");
  ImportOptions dry;
  dry.dry_run = true;
  dry.file = "in.csv";
  const struct {
    const char* name;
    std::function<int(CommandEnv&)> run;
  } readers[] = {
      {"export", [](CommandEnv& env) { return RunExport(env, {}); }},
      {"check", [](CommandEnv& env) { return RunCheck(env); }},
      {"import --dry-run",
       [&](CommandEnv& env) {
         ImportInput input = OpenImportInput(env, dry.file);
         return RunImport(env, dry, input);
       }},
  };
  for (const auto& reader : readers) {
    LockWatchingStreams streams(files);
    CommandEnv env{files, streams, ""};
    const size_t log_before = files.Log().size();
    EXPECT_EQ(0, reader.run(env)) << reader.name << ": " << streams.err;
    EXPECT_EQ(0, streams.written_under_the_lock) << reader.name;
    if (std::string(reader.name) == "export") {
      EXPECT_GT(streams.writes, 1);
    }
    // The lock was taken, shared, and let go.
    const std::vector<std::string> taken(files.Log().begin() + static_cast<std::ptrdiff_t>(log_before),
                                         files.Log().end());
    EXPECT_EQ((std::vector<std::string>{"lock shared KORVANT.LCK", "unlock KORVANT.LCK"}), taken) << reader.name;
  }
}

// Real files, the program's saves in one thread and the readers in another:
// every check finds the three files agreeing, and every export holds each
// record once (a change of key half made would show it twice).
TEST(Readers, AReaderRunningWhileTheProgramSavesNeverSeesHalfASave) {
  TempFolder folder;
  const FieldTable table = FieldTable::BuiltIn();
  std::atomic<bool> opened{false}, done{false};
  std::thread program([&] {
    RealFiles files;
    std::unique_ptr<Catalogue> cat;
    const bool sound = Catalogue::Open(files, table, cat).status.ok();
    opened = true;
    if (!sound) {
      done = true;
      return;
    }
    std::vector<std::pair<std::string, int>> live;  // key, record
    for (int i = 0; i < 400; ++i) {
      const std::string id = "id " + std::to_string(i);
      const std::string key = "K" + std::to_string(1000 - i);
      live.emplace_back(key, cat->Add(KeyValue(key), MakeRecord(table, key, id)).record);
      if (i % 4 == 3) {  // a change of key: the new version added, the old one deleted
        auto& [old_key, n] = live[live.size() / 2];
        const std::string new_key = "C" + std::to_string(i);
        RecordBuffer record = MakeRecord(table, new_key, "changed " + std::to_string(i));
        const StoreResult changed = cat->ChangeKey(KeyValue(old_key), n, KeyValue(new_key), record);
        old_key = new_key;
        n = changed.record;
      }
      if (i % 5 == 4) {
        cat->Delete(KeyValue(live.front().first), live.front().second);
        live.erase(live.begin());
      }
      // A person types between two saves: the readers waiting get their turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done = true;
  });
  int reads = 0, disagreements = 0, doubles = 0;
  std::string first_fault;
  while (!opened) std::this_thread::yield();
  while (!done) {
    RealFiles files;
    MemoryStreams streams;
    CommandEnv env{files, streams, ""};
    const int checked = RunCheck(env);
    if (checked != 0) {
      ++disagreements;
      if (first_fault.empty()) first_fault = streams.out() + streams.err();
    }
    MemoryStreams exported;
    CommandEnv env2{files, exported, ""};
    if (RunExport(env2, {}) != 0) ++disagreements;
    std::set<std::string> remarks;
    const std::string& csv = exported.out();
    for (size_t at = csv.find("\r\n"); at != std::string::npos && at + 2 < csv.size();) {
      const size_t end = csv.find("\r\n", at + 2);
      const std::string row = csv.substr(at + 2, end - at - 2);
      if (!remarks.insert(row.substr(row.rfind(',') + 1)).second) ++doubles;
      at = end;
    }
    ++reads;
  }
  program.join();
  EXPECT_GT(reads, 5) << reads;
  EXPECT_EQ(0, disagreements) << first_fault;
  EXPECT_EQ(0, doubles);
}

}  // namespace
}  // namespace korvant::testing
