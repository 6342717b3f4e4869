// The command tail rebuilt from the program's arguments.
#include "platform/command_tail.h"

#include <string>

namespace dravolin {

std::string TailFromArguments(int argc, const char* const* argv) {
  // Whole: the command line takes its 80 characters from it and can tell
  // what a longer one would cut.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace dravolin
