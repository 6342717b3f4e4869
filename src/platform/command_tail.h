// The command tail: the text typed after the program name.
#pragma once

#include <string>
#include <string_view>

namespace dravolin {

class CommandTail {
 public:
  virtual ~CommandTail() = default;
  virtual std::string_view Tail() const = 0;
};

// A tail given as it stands (tests, and the tail rebuilt from arguments).
class FixedCommandTail final : public CommandTail {
 public:
  explicit FixedCommandTail(std::string tail) : tail_(std::move(tail)) {}
  std::string_view Tail() const override { return tail_; }

 private:
  std::string tail_;
};

// The tail rebuilt from the program's arguments: a blank, then the
// arguments joined by single blanks, however long (the command line keeps
// the first 80 characters); empty without arguments.
std::string TailFromArguments(int argc, const char* const* argv);

}  // namespace dravolin
