// What the system hands over after the program name: the argument list on
// POSIX systems, the line as typed on Windows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravolin {

// The longest file name Windows takes without long-path support, and the
// longest a POSIX path may be (PATH_MAX less its 0) where the system says no other.
inline constexpr std::size_t kTypedLineNameLimit = 259;
inline constexpr std::size_t kArgumentNameLimit = 4095;

class CommandTail {
 public:
  virtual ~CommandTail() = default;
  // TRUE when the system hands over the arguments one by one, each whole
  // (as a shell has split and unquoted them); FALSE when it hands over the
  // line as typed, to be split by the program.
  virtual bool IsArgumentList() const = 0;
  // The line as typed after the program name; empty for an argument list.
  virtual std::string_view Tail() const = 0;
  // The arguments after the program name; empty for a typed line.
  virtual std::span<const std::string> Arguments() const = 0;
  // The most characters of a file name that the system takes.
  virtual std::size_t NameLimit() const = 0;
};

// A tail given as it stands: a typed line, or an argument list.
class FixedCommandTail final : public CommandTail {
 public:
  explicit FixedCommandTail(std::string tail, std::size_t nameLimit = kTypedLineNameLimit)
      : tail_(std::move(tail)), nameLimit_(nameLimit) {}
  explicit FixedCommandTail(std::vector<std::string> arguments,
                            std::size_t nameLimit = kArgumentNameLimit)
      : arguments_(std::move(arguments)), argumentList_(true), nameLimit_(nameLimit) {}

  bool IsArgumentList() const override { return argumentList_; }
  std::string_view Tail() const override { return tail_; }
  std::span<const std::string> Arguments() const override { return arguments_; }
  std::size_t NameLimit() const override { return nameLimit_; }

 private:
  std::string tail_;
  std::vector<std::string> arguments_;
  bool argumentList_ = false;
  std::size_t nameLimit_;
};

// The arguments after the program name, each as the system passed it.
std::vector<std::string> ArgumentsAfterProgram(int argc, const char* const* argv);

}  // namespace dravolin
