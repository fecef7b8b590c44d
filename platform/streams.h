// A command's standard input, output and error, as the program sees them:
// the input read whole, the output and error written as given. Implemented
// by RealStreams (file descriptors 0, 1, 2; platform/real) and MemoryStreams
// (tests), so that a command never touches the OS itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace korvant {

class Streams {
 public:
  virtual ~Streams() = default;
  // Everything on standard input up to its end.
  virtual std::string ReadInput() = 0;
  // Written at once, unbuffered; a closed output (the reader went away) is
  // no error.
  virtual void Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
  // Why standard output could not be written (a full disk, an I/O error),
  // "" while it could; after a failure nothing more is written to it.
  const std::string& OutFailure() const { return out_failure_; }

 protected:
  void NoteOutFailure(std::string why) {
    if (out_failure_.empty()) out_failure_ = std::move(why);
  }

 private:
  std::string out_failure_;
};

class MemoryStreams : public Streams {
 public:
  explicit MemoryStreams(std::string input = {}) : input_(std::move(input)) {}
  std::string ReadInput() override { return std::exchange(input_, {}); }
  void Out(std::string_view bytes) override {
    if (fail_out_.empty()) out_ += bytes;
    else NoteOutFailure(fail_out_);
  }
  // Every later write to standard output fails for `why`.
  void FailOut(std::string why) { fail_out_ = std::move(why); }
  void Err(std::string_view bytes) override { err_ += bytes; }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  std::string input_, out_, err_, fail_out_;
};

}  // namespace korvant
