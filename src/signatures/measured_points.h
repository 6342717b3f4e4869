// The measured points of an unknown trap: lines of "T,tau", the temperature
// in K and the time constant in s, or of "T,rate" with emission rates in
// 1/s, as rate-window scans and Laplace DLTS give them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravolin {

struct MeasuredPoint {
  double temperature = 0.0;  // K
  double timeConstant = 0.0;  // s
};

// What a measurement can give, and what the fit and the ranking compute
// with far from the limits of a double: temperatures from 1 K (the
// emission model has no prefactor below) to 3000 K, time constants and
// rates from 1E-12 to 1E12 (s and 1/s).
inline constexpr double kLowestPointTemperature = 1.0;
inline constexpr double kHighestPointTemperature = 3000.0;
inline constexpr double kLeastPointTimeConstant = 1e-12;
inline constexpr double kLargestPointTimeConstant = 1e12;

// The line's two fields around its first separator, a comma, a semicolon
// or a tab; a line without any may have its columns apart by blanks, as
// plotting programs and instruments write them. FALSE when it has none.
bool SplitPair(std::string_view line, std::string_view& first, std::string_view& second);

// The lines of a points or scan file that hold something, with their
// numbers from 1: a "#" starts a comment that runs to the end of its line,
// blanks, tabs and a CR around a line are dropped and empty lines skipped.
// each(number, line) gives FALSE to stop.
template <typename Each>
void ForEachDataLine(std::string_view text, Each each) {
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    line = line.substr(0, line.find('#'));
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    if (!each(number, line)) return;
  }
}

// A decimal number with nothing before or after it, a "+" allowed, finite.
bool ParseDecimal(std::string_view text, double& value);

// Reads the points from the file's text. A "#" starts a comment that runs
// to the end of its line; blank lines are skipped; the first line that is
// left may be a header, whose first column begins with a letter; a header
// whose second column names a rate ("rate", "e_n", "1/s", ...) makes the
// second numbers emission rates. A UTF-8 byte-order mark is skipped. Every
// other line must hold two numbers separated by a comma, a semicolon or a
// tab, or by blanks when it has none of those, each within the limits above, and
// at least two temperatures must differ. Gives the empty text on success,
// otherwise the reason with its line number: "line 4: 'x' is not a number".
std::string ParseMeasuredPoints(std::string_view text, std::vector<MeasuredPoint>& points);

}  // namespace dravolin
