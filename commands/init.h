// korvant init [DIR]: makes a folder ready for a catalogue. It creates DIR
// when it is missing and copies the start-up text USR.SCR that ships with
// korvant into it when it has none (platform/shipped.h: the installed one,
// or the checkout's data/USR.SCR for a build that is not installed),
// written under a temporary name and linked into place, so that a stopped
// init leaves the whole text or none. The text to copy is read first:
// without one nothing is made. It never overwrites or deletes anything of
// the folder's (only a temporary a stopped init left), and says one line
// on standard output for each thing it did or found:
//
//   created DIR        the folder was made
//   copied USR.SCR     the start-up text was copied in
//   kept USR.SCR       the folder had one; it is left as it is
//
// Exit status 0 when the folder is ready; 1, with one line on standard
// error, when DIR is not a folder, cannot be made or written, or no
// start-up text ships with this korvant.
#pragma once

#include <string>

#include "commands/command.h"

namespace korvant {

// `folder` as the user typed it; "" is the current folder.
int RunInit(CommandEnv& env, const std::string& folder);

}  // namespace korvant
