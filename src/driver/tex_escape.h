// The escaping of TeX special characters in the texts of cells and titles,
// which acts only in the TeX output modes (0 and 1).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "driver/row_text.h"

namespace dravolin {

// Appends text to out with its TeX special characters escaped when
// outputMode is 0 or 1, and as it stands in the other modes. Nothing is cut.
void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out);
// The same for a text of fewer than sixteen characters of which the sixteen
// bytes from its start may all be read (those past its end are not looked
// at): looked through at once.
void AppendEscapedShort(std::uint16_t outputMode, std::string_view text, RowText& out);
// Escapes the TeX special characters of text in place; an insertion that
// passes the capacity drops characters at the end. Does nothing unless
// outputMode is 0 or 1.
void EscapeTeX(std::uint16_t outputMode, std::span<char> text);

}  // namespace dravolin
