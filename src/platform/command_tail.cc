// The argument list after the program name.
#include "platform/command_tail.h"

#include <string>
#include <vector>

namespace dravolin {

std::vector<std::string> ArgumentsAfterProgram(int argc, const char* const* argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace dravolin
