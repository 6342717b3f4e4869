// Library texts written into a LaTeX document: every character that TeX
// treats specially is written so that it prints as itself.
#pragma once

#include <string>
#include <string_view>

namespace dravolin {

// The text as LaTeX source that prints it in the default font encoding:
// \ { } # $ % & _ ^ ~ < > | are escaped, and bytes that are not printable
// ASCII become blanks.
std::string TeXText(std::string_view text);

}  // namespace dravolin
