/*
 * Passes the platform back and forth between the test thread and the program's thread, with
 * running_ telling whose turn it is. Park ends the program's turn when the script has no key left,
 * and RunUntilWaiting starts the next. An exception leaving the program crosses over in failure_
 * and becomes a test failure.
 */
#include "tests/support/session.h"

#include <gtest/gtest.h>

namespace korvant::testing {

Session::Session() {
  p.console.on_exhausted = [this] { Park(); };
}

Session::~Session() {
  if (thread_.joinable()) {
    {
      // running_ wakes a parked program and stopping_ makes Park throw Stop, which unwinds it so
      // that join can return.
      std::lock_guard lock(mu_);
      stopping_ = true;
      running_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
}

void Session::Park() {
  std::unique_lock lock(mu_);
  running_ = false;
  cv_.notify_all();
  cv_.wait(lock, [this] { return running_; });
  if (stopping_) throw Stop{};
}

void Session::WaitParkedOrEnded() {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [this] { return !running_; });
  if (failure_) {
    std::exception_ptr failure = failure_;
    failure_ = nullptr;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "program ended with an exception: " << e.what() << "\n" << Dump();
    } catch (...) {
      ADD_FAILURE() << "program ended with an unknown exception\n" << Dump();
    }
  }
}

void Session::Start(std::function<void(Platform&)> program) {
  // Set before the thread exists, or the wait below could take an unstarted program for a parked
  // one.
  running_ = true;
  thread_ = std::thread([this, program = std::move(program)] {
    try {
      program(p.platform);
    } catch (const Stop&) {
    } catch (...) {
      std::lock_guard lock(mu_);
      failure_ = std::current_exception();
    }
    std::lock_guard lock(mu_);
    ended_ = true;
    running_ = false;
    cv_.notify_all();
  });
  WaitParkedOrEnded();
}

void Session::RunUntilWaiting() {
  {
    std::lock_guard lock(mu_);
    // With the thread over, nothing would clear running_ again and the wait would never end.
    if (ended_) return;
    running_ = true;
  }
  cv_.notify_all();
  WaitParkedOrEnded();
}

std::string Session::Dump() const {
  std::string out;
  for (int r = 1; r <= Screen::kRows; ++r) {
    std::string row = Row(r);
    for (char& ch : row) {
      unsigned char u = static_cast<unsigned char>(ch);
      if (u < 32 || u > 126) ch = '#';
    }
    out += row + "\n";
  }
  return out;
}

}  // namespace korvant::testing
