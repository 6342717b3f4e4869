// The frame of a library tool.
#include "tool_files.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace dravolin::tools {

int ConvertFile(int argc, char** argv, const char* tool, const char* usage, Conversion convert) {
  if (argc != 3) {
    std::cerr << "usage: " << tool << " " << usage << '\n';
    return 1;
  }
  std::string input = argv[1];
  std::string output = argv[2];
  // Writing over the input, by its own name or through a link, would lose
  // it before the conversion is known to be good.
  std::error_code different;
  if (std::filesystem::equivalent(input, output, different)) {
    std::cerr << tool << ": " << output << " is the input " << input << "; it was not overwritten\n";
    return 1;
  }
  std::ifstream in(input, std::ios::binary);
  std::ostringstream read;
  if (in) read << in.rdbuf();
  if (!in || in.bad()) {
    std::cerr << tool << ": cannot read " << input << '\n';
    return 1;
  }
  std::string converted;
  std::string error;
  if (!convert(read.str(), input, converted, error)) {
    std::cerr << tool << ": " << error << '\n';
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(converted.data(), static_cast<std::streamsize>(converted.size()));
  out.close();
  if (!out) {
    std::cerr << tool << ": cannot write " << output << '\n';
    return 1;
  }
  return 0;
}

}  // namespace dravolin::tools
