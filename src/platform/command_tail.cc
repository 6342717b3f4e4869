// The command tail rebuilt from the program's arguments.
#include "platform/command_tail.h"

#include <string>

namespace dravolin {

std::string TailFromArguments(int argc, const char* const* argv) {
  // DOS keeps at most 80 characters of what was typed after the program name.
  constexpr std::size_t kTailCapacity = 80;
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  if (tail.size() > kTailCapacity) tail.resize(kTailCapacity);
  return tail;
}

}  // namespace dravolin
