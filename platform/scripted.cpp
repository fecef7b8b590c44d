/*
 * Plays a key script into a console and runs staged shell commands, with time that passes only as
 * the console polls. Each poll that finds no key advances the shared clock, so a pause in the
 * program ends after a number of polls. The shell writes what TYPE shows into the console's
 * transcript, where line input is also recorded.
 */
#include "platform/scripted.h"

#include <cmath>

#include "core/ascii_case.h"
#include "platform/input.h"

namespace korvant {

void ScriptedClock::Advance(double seconds) {
  monotonic += seconds;
  // A step over midnight starts again from 0: 86390 s plus 20 s gives 10 s.
  time_of_day = std::fmod(time_of_day + seconds, 86400.0);
}

void ScriptedConsole::FeedText(std::string_view text) {
  for (char ch : text) Feed(std::string(1, ch));
}

void ScriptedConsole::OnOutput() {
  std::string row = Row(23);
  // Only a repeat of the latest entry is dropped, so A, A, B, A is kept as A, B, A.
  if (status_history.empty() || status_history.back() != row) status_history.push_back(std::move(row));
}

void ScriptedConsole::EmptyPoll() {
  ++polls_;
  clock_.Advance(seconds_per_poll_);
}

std::string ScriptedConsole::ReadKey() {
  for (;;) {
    if (!script_.empty()) {
      dry_polls_ = 0;
      ScriptKey& next = script_.front();
      // With after_polls at 2, two calls return empty and the third returns the key.
      if (next.after_polls > 0) {
        --next.after_polls;
        EmptyPoll();
        return {};
      }
      ++polls_;
      // next refers to the front element, so the key must be moved out before pop_front destroys
      // it.
      std::string key = std::move(next.key);
      script_.pop_front();
      return key;
    }
    if (dry_polls_ < grace_polls) {
      ++dry_polls_;
      EmptyPoll();
      return {};
    }
    // Starting the count again gives a full new grace period if the hook returns without feeding a
    // key.
    dry_polls_ = 0;
    if (!on_exhausted) throw ScriptExhausted();
    // With nothing fed the program simply goes on waiting (and its clock
    // goes on running) until it is parked again.
    on_exhausted();
  }
}

std::string ScriptedConsole::ReadLine(std::string_view prompt) {
  transcript += prompt;
  std::string line;
  for (;;) {
    std::string key = ReadKey();
    if (key.empty()) {
      Idle();
      continue;
    }
    if (key == "\r") break;
    if (key == "\b") {
      if (!line.empty()) line.pop_back();
      continue;
    }
    // A key that starts with a zero byte is left out of the line; the empty key was dealt with
    // above.
    if (key[0] != '\0') line += key;
  }
  transcript += line + "\n";
  return line;
}

ShellResult ScriptedShell::Run(std::string_view command_line) {
  commands.emplace_back(command_line);
  if (command_line.substr(0, 5) == "TYPE ") {
    std::string name(command_line.substr(5));
    std::unique_ptr<InputFile> file;
    std::string bytes;
    Status read = InputFile::Open(files_, name, file);
    if (read.ok()) read = file->ReadToEnd(bytes);
    // TYPE counts as started even when the file can't be read; the failure shows as exit status 1.
    if (read.kind() == Status::Kind::kMissing) {
      console_.transcript += "File not found - " + name + "\n";
      return ShellResult{true, 1, {}, {}};
    }
    if (!read.ok()) {
      console_.transcript += read.ForStderr() + "\n";
      return ShellResult{true, 1, {}, {}};
    }
    console_.transcript += TypeText(bytes);
    return ShellResult{true, 0, {}, {}};
  }
  if (effect) return effect(command_line);
  return ShellResult{false, 0, "Bad command or file name", {}};
}

bool ScriptedShell::CanRun(std::string_view program) {
  const std::string name(program);
  for (const char* suffix : {"", ".COM", ".EXE"}) {
    std::string candidate = name + suffix;
    const std::string lower = AsciiLower(candidate);
    if (files_.Kind(candidate) == FileKind::kRegular || files_.Kind(lower) == FileKind::kRegular) return true;
  }
  for (const std::string& other : elsewhere) {
    // These names must match exactly, with no suffix tried and no change of case.
    if (other == name) return true;
  }
  return false;
}

}  // namespace korvant
