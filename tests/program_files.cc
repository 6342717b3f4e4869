// The file helpers of the tests that drive the built program, the same on
// every system.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program_helpers.h"

namespace dravolin::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

}  // namespace dravolin::testing
