// The measured points of an unknown trap: a CSV text of "T,tau" lines, the
// temperature in K and the time constant in s.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravolin {

struct MeasuredPoint {
  double temperature = 0.0;  // K
  double timeConstant = 0.0;  // s
};

// A decimal number with nothing before or after it, a "+" allowed, finite.
bool ParseDecimal(std::string_view text, double& value);

// Reads the points from the file's text. A "#" starts a comment that runs
// to the end of its line; blank lines are skipped; the first line that is
// left may be a header of words. Every other line must hold two numbers
// above 0 separated by a comma (blanks around them allowed), and at least
// two temperatures must differ. Gives the empty text on success, otherwise
// the reason with its line number: "line 4: 'x' is not a number".
std::string ParseMeasuredPoints(std::string_view text, std::vector<MeasuredPoint>& points);

}  // namespace dravolin
