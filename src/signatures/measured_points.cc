// Reading measured points.
#include "signatures/measured_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace dravolin {
namespace {

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// A header names its columns: it holds no digit at all.
bool IsHeader(std::string_view line) {
  return std::none_of(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; });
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
  return error == std::errc() && stop == end && std::isfinite(value);
}

std::string ParseMeasuredPoints(std::string_view text, std::vector<MeasuredPoint>& points) {
  points.clear();
  bool firstLine = true;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty()) continue;
    const bool mayBeHeader = firstLine;
    firstLine = false;
    if (mayBeHeader && IsHeader(line)) continue;

    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
      return LineError(lineNumber, "'" + std::string(line) + "' is not a pair T,tau");
    }
    const std::string_view first = Trim(line.substr(0, comma));
    const std::string_view second = Trim(line.substr(comma + 1));
    if (second.find(',') != std::string_view::npos) {
      return LineError(lineNumber, "'" + std::string(line) + "' holds more than T,tau");
    }
    MeasuredPoint point;
    for (auto [field, value, what] : {std::tuple{first, &point.temperature, "temperature"},
                                      std::tuple{second, &point.timeConstant, "time constant"}}) {
      if (!ParseDecimal(field, *value)) {
        return LineError(lineNumber, "'" + std::string(field) + "' is not a number");
      }
      if (*value <= 0.0) {
        return LineError(lineNumber, std::string("the ") + what + " " + std::string(field) +
                                         " is not above 0");
      }
    }
    points.push_back(point);
  }
  const auto differs = [&points](const MeasuredPoint& p) {
    return p.temperature != points.front().temperature;
  };
  if (points.empty() || std::none_of(points.begin(), points.end(), differs)) {
    return std::string("holds too few points: a fit needs points at two temperatures at least, ") +
           "and the file holds " + (points.empty() ? "none" : "only one");
  }
  return "";
}

}  // namespace dravolin
