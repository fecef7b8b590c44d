// The save lock: KORVANT.LCK, a file of its own beside the catalogue's three
// (doc/files.md, "Readers beside the program"). Every write of the program,
// import and rebuild to the catalogue's files is made under it held
// exclusively, the open's repairs included; a reader (export, check, a dry
// run) holds it shared only while it reads the three files into memory, so
// that it runs beside the program and sees the catalogue exactly as the
// last whole save left it. It is apart from the session lock (the data
// file's exclusive lock, held from the open to the end), which keeps a
// second writer out.
#pragma once

#include <memory>

#include "platform/files.h"

namespace korvant {

// The save lock, exclusive. Where its file cannot be made (a folder that
// cannot be written) `out` stays empty and the saves go on without it: the
// readers then take the session lock instead and are kept out.
Status LockForSaving(Files& files, std::unique_ptr<FileLock>& out);

// The save lock, shared; where its file cannot be made, the data file's
// session lock shared (kInUse while the program runs). `out` stays empty
// when there is no data file to lock.
Status LockForReading(Files& files, std::unique_ptr<FileLock>& out);

}  // namespace korvant
