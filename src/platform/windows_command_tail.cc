// The command tail from a Windows command line.
#include "platform/windows_command_tail.h"

namespace dravolin {

std::string TailOfCommandLine(std::string_view commandLine) {
  std::size_t end = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    end = commandLine.find('"', 1);
    end = end == std::string_view::npos ? commandLine.size() : end + 1;
  } else {
    end = commandLine.find_first_of(" \t");
    if (end == std::string_view::npos) end = commandLine.size();
  }
  return std::string(commandLine.substr(end));
}

}  // namespace dravolin
