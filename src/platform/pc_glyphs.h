// What each byte looks like on the PC text screen: code page 437, control
// codes included, as Unicode.
#pragma once

namespace dravolin {

// The glyph of a screen byte; a cell holding 0 shows as a blank.
char16_t PcGlyph(char ch);

}  // namespace dravolin
