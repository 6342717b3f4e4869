// The frame of a library tool: one file in, converted whole, one file out;
// a failure is said on standard error, naming the tool and the file.
#pragma once

#include <string>
#include <string_view>

namespace dravolin::tools {

// convert(input, input's name, output, error) gives FALSE with `error` set
// for an input it refuses.
using Conversion = bool (*)(std::string_view, const std::string&, std::string&, std::string&);

// The whole tool: `tool IN OUT`. Nothing is written when the input cannot be
// read or is refused. Gives the exit status, 0 or 1.
int ConvertFile(int argc, char** argv, const char* tool, const char* usage, Conversion convert);

}  // namespace dravolin::tools
