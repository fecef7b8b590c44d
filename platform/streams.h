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
  // Written at once, unbuffered; a closed output is no error.
  virtual void Out(std::string_view bytes) = 0;
  virtual void Err(std::string_view bytes) = 0;
};

class MemoryStreams : public Streams {
 public:
  explicit MemoryStreams(std::string input = {}) : input_(std::move(input)) {}
  std::string ReadInput() override { return std::exchange(input_, {}); }
  void Out(std::string_view bytes) override { out_ += bytes; }
  void Err(std::string_view bytes) override { err_ += bytes; }
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  std::string input_, out_, err_;
};

}  // namespace korvant
