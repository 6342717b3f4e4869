// The program's banner and its nine help lines, shown on the screen for "?"
// and written to standard output for --help.
#pragma once

#include <array>
#include <string_view>

namespace dravolin {

inline constexpr std::string_view kVersion = "4.0";
inline constexpr std::string_view kBanner = "Dravolin, Version 4.0, 06.05.1997, Zelwarnik";

inline constexpr std::array<std::string_view, 9> kHelpLines = {
    "This program converts the DBASE-library in a TEX-file",
    "or in an other ASCII file.",
    "1. parameter: Config  file name (default: DRAVOLIN.CON)",
    "2. parameter: Library file name (normal : LIBRARY.DBF)",
    "3. parameter: Output  file name (normal : VORTAB.TEX)",
    "Without parameters the config name is DRAVOLIN.CON.",
    "You can change the configuration in file DRAVOLIN.CON or in your own",
    "configuration file. In the file DRAVOLIN.CON is a description of",
    "the possibilities for the configuration",
};

}  // namespace dravolin
