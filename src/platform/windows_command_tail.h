// The command tail on Windows, from the command line as the program got it.
#pragma once

#include <string>
#include <string_view>

namespace dravolin {

// The text after the program name of a Windows command line, exactly as
// typed and whole: the program name ends at its closing quote when it
// starts with one, else at the first blank or tab.
std::string TailOfCommandLine(std::string_view commandLine);

}  // namespace dravolin
