// The copyright and licence lines that every program of the project writes
// after its name and version for --version, so that all four say the same.
#pragma once

#include <string_view>

namespace dravolin {

inline constexpr std::string_view kLicenceLines =
    "Copyright (c) 2026 The Dravolin developers\n"
    "Released under the MIT licence: free to use, copy, change and pass on, with no warranty.\n";

}  // namespace dravolin
