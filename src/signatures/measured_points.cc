// Reading measured points.
#include "signatures/measured_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

namespace dravolin {
namespace {

// Turns the text of a points file into pairs of temperature and time constant, or into one text
// that tells why it cannot. ParseMeasuredPoints takes the lines from ForEachDataLine, has
// SplitPair cut each in two and ParseDecimal convert the halves. Only the first data line may be a
// header, and the name of its second column decides whether the second numbers after it are
// inverted as rates. The first bad line ends the reading, but points stored before it stay in the
// caller's vector, which is therefore complete only when the returned text is empty.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The blank is left out because it separates only where none of these occurs: "T (K), tau (s)"
// must be cut at the comma, not after the T.
constexpr std::string_view kSeparators = ",;\t";

}  // namespace

// Both results are views into line and are left untouched on false. ParseMeasuredPoints relies on
// that: it presets first to the whole line, so a header of a single word is still recognised.
bool SplitPair(std::string_view line, std::string_view& first, std::string_view& second) {
  std::size_t at = line.find_first_of(kSeparators);
  if (at == std::string_view::npos) at = line.find(' ');
  if (at == std::string_view::npos) return false;
  first = Trim(line.substr(0, at));
  second = Trim(line.substr(at + 1));
  return true;
}

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// A header names its columns: its first begins as no number does. A first
// column that is a number gone wrong ("0x1p8", "nan", "1,5") is refused
// with its line rather than taken for a header, which would drop a point.
bool IsHeader(std::string_view first) {
  if (first.empty() || std::string_view("0123456789+-.").find(first.front()) !=
                            std::string_view::npos) {
    return false;
  }
  const std::string word = Lower(first);
  return word != "nan" && word != "inf" && word != "infinity";
}

// A second column that names an emission rate: "rate", "emission ...", the
// symbols e, en, ep, e_n, e_p, or a unit of 1/s.
bool NamesRate(std::string_view second) {
  const std::string name = Lower(second);
  if (name.starts_with("rate") || name.starts_with("emission")) return true;
  if (name.find("1/s") != std::string::npos || name.find("1/tau") != std::string::npos ||
      name.find("s-1") != std::string::npos ||
      name.find("s^-1") != std::string::npos) {
    return true;
  }
  // The first symbol that fits decides, so the longer ones stand before "e": tried first, "e"
  // would see the "_" of "e_n" and give false. "energy" fits "en", is followed by a letter and
  // names no rate.
  for (std::string_view symbol : {"e_n", "e_p", "en", "ep", "e"}) {
    if (!name.starts_with(symbol)) continue;
    const std::size_t after = symbol.size();
    if (after == name.size()) return true;
    const char next = name[after];
    return !((next >= 'a' && next <= 'z') || (next >= '0' && next <= '9') || next == '_');
  }
  return false;
}

std::string Limit(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  std::string shown = text;
  if (const std::size_t e = shown.find("e+"); e != std::string::npos) shown.replace(e, 2, "E");
  if (const std::size_t e = shown.find('e'); e != std::string::npos) shown[e] = 'E';
  return shown;
}

std::string LineError(std::size_t number, const std::string& what) {
  return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

bool ParseDecimal(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // Each test refuses something else: 1e999 sets error, "0x1p8" stops after its 0, and "nan"
  // parses but is not finite. After such a partial parse value may have changed although the
  // result is false.
  return error == std::errc() && stop == end && std::isfinite(value);
}

std::string ParseMeasuredPoints(std::string_view text, std::vector<MeasuredPoint>& points) {
  points.clear();
  // A byte-order mark that an editor put before the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool firstLine = true;
  bool rates = false;
  std::string problem;
  ForEachDataLine(text, [&](std::size_t lineNumber, std::string_view line) {
    const bool mayBeHeader = firstLine;
    firstLine = false;
    std::string_view first = line;
    std::string_view second;
    const bool pair = SplitPair(line, first, second);
    if (mayBeHeader && IsHeader(first)) {
      rates = pair && NamesRate(second);
      return true;
    }
    const char* const pairName = rates ? "T,rate" : "T,tau";
    if (!pair) {
      problem = LineError(lineNumber, "'" + std::string(line) + "' is not a pair " + pairName);
      return false;
    }
    // SplitPair cuts only once, so a separator still left in second means a third column or a
    // decimal comma: "310;0,005" leaves "0,005".
    if (second.find_first_of(kSeparators) != std::string_view::npos ||
        second.find(' ') != std::string_view::npos) {
      problem = LineError(lineNumber, "'" + std::string(line) + "' holds more than " + pairName);
      return false;
    }
    MeasuredPoint point;
    double measured = 0.0;
    for (auto [field, number] : {std::pair{first, &point.temperature}, std::pair{second, &measured}}) {
      if (!ParseDecimal(field, *number)) {
        problem = LineError(lineNumber, "'" + std::string(field) + "' is not a number");
        return false;
      }
    }
    if (!(point.temperature >= kLowestPointTemperature &&
          point.temperature <= kHighestPointTemperature)) {
      problem = LineError(lineNumber, "the temperature " + std::string(first) + " is not from " +
                                        Limit(kLowestPointTemperature) + " to " +
                                        Limit(kHighestPointTemperature) + " K");
      return false;
    }
    // The limits 1e-12 and 1e12 are each other's reciprocals, so one check serves time constants
    // and rates alike, and the division below cannot meet 0. A rate of 400 1/s becomes 0.0025 s.
    if (!(measured >= kLeastPointTimeConstant && measured <= kLargestPointTimeConstant)) {
      problem = LineError(lineNumber, std::string(rates ? "the rate " : "the time constant ") +
                                        std::string(second) + " is not from " +
                                        Limit(kLeastPointTimeConstant) + " to " +
                                        Limit(kLargestPointTimeConstant) + (rates ? " 1/s" : " s"));
      return false;
    }
    point.timeConstant = rates ? 1.0 / measured : measured;
    points.push_back(point);
    return true;
  });
  if (!problem.empty()) return problem;
  const auto differs = [&points](const MeasuredPoint& p) {
    return p.temperature != points.front().temperature;
  };
  // Comparing with the first point is enough: if none differs from it, all temperatures are equal.
  if (points.empty() || std::none_of(points.begin(), points.end(), differs)) {
    return std::string("holds too few points: a fit needs points at two temperatures at least, ") +
           "and the file holds " + (points.empty() ? "none" : "only one");
  }
  return "";
}

}  // namespace dravolin
