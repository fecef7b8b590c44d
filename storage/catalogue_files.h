// The names of the catalogue's three files in the data folder, the save
// lock's file beside them, and the short name shown before the program's
// prompts. Formats: doc/files.md.
#pragma once

namespace korvant {

inline constexpr const char* kDataFileName = "KORVANT.DAT";      // the records
inline constexpr const char* kIndexFileName = "KORVANT.ISI";     // the index nodes
inline constexpr const char* kMapFileName = "KORVANT.MAP";       // the control record
inline constexpr const char* kSaveLockFileName = "KORVANT.LCK";  // the save lock (storage/save_lock.h)
inline constexpr const char* kShortName = "KORVANT";

}  // namespace korvant
