// A command's standard input, output and error, as the program sees them:
// the input read in chunks (platform/input.h), the output and error written
// as given. Implemented by RealStreams (file descriptors 0, 1, 2;
// platform/real) and MemoryStreams (tests), so that a command never touches
// the OS itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/input.h"

namespace korvant {

class Streams {
 public:
  virtual ~Streams() = default;
  // Standard input, from where it was last read to its end.
  virtual Input& StandardInput() = 0;
  // Written at once, unbuffered; a closed output (the reader went away) is
  // no error.
  virtual void Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
  // Why standard output could not be written (a full disk, an I/O error),
  // ok while it could; after a failure nothing more is written to it.
  const Status& OutFailure() const { return out_failure_; }

 protected:
  void NoteOutFailure(std::string why) {
    if (out_failure_.ok()) out_failure_ = Status::System("standard output", std::move(why));
  }

 private:
  Status out_failure_;
};

class MemoryStreams : public Streams {
 public:
  explicit MemoryStreams(std::string input = {}) : input_(std::move(input)) {}
  Input& StandardInput() override { return input_; }
  void Out(std::string_view bytes) override {
    if (fail_out_.empty())
      out_ += bytes;
    else
      NoteOutFailure(fail_out_);
  }
  // Every later write to standard output fails for `why`.
  void FailOut(std::string why) { fail_out_ = std::move(why); }
  // Standard input gives its first `bytes` bytes, then every read fails
  // for `why` as the real one words it.
  void FailInputAt(size_t bytes, std::string why) {
    input_.FailAt(bytes, Status::System("standard input", std::move(why)));
  }
  void Err(std::string_view bytes) override { err_ += bytes; }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  StringInput input_;
  std::string out_, err_, fail_out_;
};

}  // namespace korvant
