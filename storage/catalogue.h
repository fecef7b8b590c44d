// The catalogue on disk as the data-entry program uses it: the data file, the
// index and the map file opened together (data file first, locked), and the
// saves that change them: add, rewrite in place, change with a new key,
// delete. Each save leaves the files exactly as the old program's sequence
// did, and is on disk (synced) when it returns. The writes within a save are
// ordered so that a process killed after any one of them leaves files that
// open and work, with every earlier record intact (doc/files.md, "Write order").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/field_table.h"
#include "core/record_buffer.h"
#include "platform/files.h"
#include "storage/catalogue_files.h"
#include "storage/data_file.h"
#include "storage/index.h"

namespace korvant {

class IndexTree;     // storage/index_tree.h
class OverlayFiles;  // platform/files_overlay.h

struct CatalogueOpen {
  Status status;        // why it did not open (kInUse: another copy holds it)
  std::string warning;  // opened, but the files disagreed: what was found and done
  // Opened, and the files disagreed (mended, or a damaged index); a stopped
  // rebuild finished or read as finished is not a disagreement, nor bytes
  // after the last whole node or record (ignored, and written over).
  bool disagreed = false;
};

// A save's outcome: the programs word a status other than kOk.
struct StoreResult {
  IndexStatus status = IndexStatus::kOk;
  int record = 0;  // Add, change of key: the new record number
};

// Why a full catalogue takes no add, given how many of its record numbers
// deleted records hold (what rebuild --compact would free), at most 75
// columns: "Catalogue full: 32,767 records, the most the files can hold" or
// "Catalogue full: korvant rebuild --compact frees 1,234 record numbers".
std::string CatalogueFullWords(int deleted_numbers);

class Catalogue {
 public:
  // Opens the data file (locked), then the map and index files, and checks
  // them against each other (doc/files.md, "Recovery at open"). Close any
  // earlier Catalogue on the same folder first: its lock would make this
  // one kInUse. A damaged index opens (lookups work as far as they can)
  // with Damaged() set and the reason in `warning`; `warning` holds one
  // sentence per line, each at most 75 columns.
  static CatalogueOpen Open(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& out);
  // The same open for a reader (export, a dry run, import's copy): nothing
  // on disk is created or changed; the repairs at open, and any save made
  // later, happen in memory only (platform/files_overlay.h). The three files
  // are read whole into memory under the save lock held shared
  // (storage/save_lock.h), which is then let go: the reader runs beside the
  // program and holds up none of its saves, and sees the files as the last
  // whole save left them.
  static CatalogueOpen OpenReadOnly(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& out);
  ~Catalogue();

  DataFile& Data() { return *data_; }
  const ControlRecord& Control() const;
  int LiveCount() const { return Control().live; }
  int DeletedCount() const { return Control().highest - Control().live; }

  // Index lookup and next lookup (key values of 25 bytes).
  LookupResult Find(std::string_view key) const;
  LookupResult FindNext(std::string_view key, int right_link) const;

  // How many adds the record numbers still allow: they run to 32767, and
  // an Add into an empty index numbers from 1 again.
  int Room() const;
  // No add can be made (Room() is 0). An Add is refused before its form; a
  // change of key as its Program field is left.
  bool Full() const { return Room() <= 0; }
  // Why, in the words every program shows (CatalogueFullWords).
  std::string FullWords() const { return CatalogueFullWords(DeletedCount()); }

  // Add: the data record at the new number first (nothing points at it
  // yet), then the node, its parent's link and the control record, each
  // synced before the next (doc/files.md, "Write order").
  StoreResult Add(std::string_view key, const RecordBuffer& record);
  // Change with the key unchanged: write record at its own number.
  StoreResult Rewrite(int record_number, const RecordBuffer& record);
  // Change with a new key: the record at a new number as an Add makes it,
  // then the old key deleted at the old number and a deleted record written
  // there, as a Delete makes them.
  StoreResult ChangeKey(std::string_view old_key, int old_number, std::string_view new_key, const RecordBuffer& record);
  // Delete: the node marked removed first, then the links and the control
  // record, the deleted record at its number last.
  StoreResult Delete(std::string_view key, int record_number);

  // The index as held in memory (tests and the statistics read it).
  const IndexTree& Tree() const { return *tree_; }
  // A file's bytes as the saves have left them: for a catalogue opened
  // read-only, the copy in memory. "" for a file that is not there.
  std::string Bytes(const std::string& name);
  // The index was found damaged at open: every save is refused (kDamaged).
  bool Damaged() const { return damaged_; }

 private:
  Catalogue();
  // `finish_step`: a rebuild's pending renames are made first (a reader
  // sees them made through a view instead).
  static CatalogueOpen OpenOn(Files& files, const FieldTable& table, std::unique_ptr<Catalogue>& cat, bool finish_step);
  void WriteDeletedRecord(int n);
  // The save lock for one save: FileError when it cannot be taken (before
  // any write).
  std::unique_ptr<FileLock> LockSave();
  // Declared first, so that the files opened through them go before them.
  std::unique_ptr<Files> step_view_;
  std::unique_ptr<OverlayFiles> overlay_;
  Files* files_ = nullptr;  // the files the saves are made on
  std::unique_ptr<DataFile> data_;
  std::unique_ptr<IndexTree> tree_;
  int record_length_ = 0;
  bool damaged_ = false;
};

}  // namespace korvant
