// Positional text files for tests: line n holds the text given for n, every
// other line up to the last is empty, each line ending in CR LF.
#pragma once

#include <map>
#include <string>

namespace dravolin {

inline std::string PositionalFile(const std::map<int, std::string>& lines, int last) {
  std::string text;
  for (int n = 1; n <= last; ++n) {
    auto it = lines.find(n);
    if (it != lines.end()) text += it->second;
    text += "\r\n";
  }
  return text;
}

}  // namespace dravolin
