// The fuzz targets' reading of warnings, and their stop for a broken property.
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace dravolin {

namespace {

// TRUE when line starts with "dravolin: ", what, " '", the name (any name
// where it is empty), "' line " and a number, and ends in how a text was read.
bool IsWarningOf(std::string_view line, std::string_view what, std::string_view name) {
  const std::string start = "dravolin: " + std::string(what) + " '";
  if (!line.starts_with(start)) return false;
  std::size_t at = name.empty() ? line.find("' line ", start.size()) : start.size() + name.size();
  if (!name.empty() && line.substr(start.size(), name.size()) != name) return false;
  if (at == std::string_view::npos || line.substr(at, 7) != "' line ") return false;
  at += 7;
  const std::size_t digits = line.find_first_not_of("0123456789", at);
  if (digits == at || line.substr(digits, 3) != ": '") return false;
  if (line.find("; read as ", digits) == std::string_view::npos) return false;
  // A refusal's limit: a reading is a number, Y or N or a quoted text, never
  // "; at most" and a number.
  const std::size_t last = line.rfind("; at most ");
  if (last == std::string_view::npos) return true;
  const std::size_t limit = last + 10;
  return limit == line.size() - 1 || line.find_first_not_of("0123456789", limit) != line.size() - 1;
}

}  // namespace

bool IsLineWarning(std::string_view line, std::string_view configName,
                   std::string_view layoutName) {
  if (line.find('\n') != line.size() - 1) return false;
  return IsWarningOf(line, "configuration file", configName) ||
         IsWarningOf(line, "layout file", layoutName);
}

std::string_view AfterLineWarnings(std::string_view said, std::string_view configName,
                                   std::string_view layoutName) {
  for (std::size_t end = said.find('\n'); end != std::string_view::npos; end = said.find('\n')) {
    if (!IsLineWarning(said.substr(0, end + 1), configName, layoutName)) break;
    said.remove_prefix(end + 1);
  }
  return said;
}

void PropertyFailed(const char* what) {
  std::fprintf(stderr, "property does not hold: %s\n", what);
  std::abort();
}

}  // namespace dravolin
