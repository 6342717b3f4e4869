// The bytes of a path file, for tests that put one in memory or on disk.
#pragma once

#include <string>
#include <vector>

namespace dravolin {

// A path file of entries of 66 bytes, each 0-padded.
inline std::string PathFileOf(const std::vector<std::string>& entries) {
  std::string bytes;
  for (const std::string& entry : entries) {
    std::string padded = entry;
    padded.resize(66, '\0');
    bytes += padded;
  }
  return bytes;
}

}  // namespace dravolin
