// The frame of a library tool: options, one file in, converted whole, one
// file out. The output replaces its target only when it is complete: it is
// written beside the target under a name of its own, put on the disk and
// then renamed, so that a failure at any step leaves the old file as it was.
// Every file call goes through the DOS layer, which tests can fault.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "support/code_pages.h"

namespace dravolin::tools {

struct ToolOptions {
  // --encoding: the code page of the library's texts, the text file being
  // UTF-8; empty when the text file carries the library's bytes as they are.
  std::optional<CodePage> encoding;
};

// convert(input, input's name, options, output, error) gives FALSE with
// `error` set for an input it refuses.
using Conversion = bool (*)(std::string_view, const std::string&, const ToolOptions&,
                            std::string&, std::string&);

struct Tool {
  const char* name;      // "dravolin-csv2dbf"
  const char* operands;  // "SOURCE.CSV LIBRARY.DBF"
  const char* purpose;   // one line for --help
  Conversion convert;
};

// Standard input, output and error as the tool meets them.
struct ToolStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// The whole tool on its arguments (the program name not among them):
// [--encoding CP] IN OUT, where "-" is standard input or output, or --help
// or --version alone. Gives the exit status, 0 or 1; on 1, one line on err
// says what failed and with which file, and nothing has been written.
// Running out of memory is "TOOL: out of memory", status 1.
int RunTool(const Tool& tool, std::span<const std::string_view> arguments, Dos& dos,
            ToolStreams streams);

// RunTool with the system's files and streams, for a tool's main.
int ToolMain(const Tool& tool, int argc, char** argv);

}  // namespace dravolin::tools
