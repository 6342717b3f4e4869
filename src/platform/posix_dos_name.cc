// DOS file names on a POSIX file system.
#include "platform/posix_dos_name.h"

#include <filesystem>
#include <system_error>

namespace dravolin {

namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() !=
             std::filesystem::file_type::not_found &&
         !error;
}

char AsciiLower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The one entry of directory whose name matches part ignoring case; empty
// when there is none or more than one.
std::string UniqueMatch(const std::string& directory, std::string_view part) {
  std::error_code error;
  std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
  if (error) return {};
  std::string found;
  int matches = 0;
  for (auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
    if (error) return {};
    std::string name = entries->path().filename().string();
    if (!SameIgnoringCase(name, part)) continue;
    if (++matches > 1) return {};
    found = std::move(name);
  }
  return found;
}

}  // namespace

std::string TranslateDosName(std::string_view name) {
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    name.remove_prefix(2);
  }
  std::string path(name);
  for (char& ch : path) {
    if (ch == '\\') ch = '/';
  }
  return path;
}

std::string ResolveExisting(std::string_view translated) {
  std::string whole(translated);
  if (whole.empty() || Exists(whole)) return whole;

  // Walk the parts; those that exist as written are kept, so only the
  // parts that need it cost a directory listing.
  std::string resolved;
  std::size_t start = 0;
  if (whole[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= whole.size()) {
    std::size_t slash = whole.find('/', start);
    if (slash == std::string::npos) slash = whole.size();
    std::string_view part = std::string_view(whole).substr(start, slash - start);
    if (!part.empty()) {
      std::string candidate = resolved + std::string(part);
      if (part != "." && part != ".." && !Exists(candidate)) {
        std::string match = UniqueMatch(resolved, part);
        if (match.empty()) return whole;
        candidate = resolved + match;
      }
      resolved = std::move(candidate);
    }
    if (slash < whole.size()) resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

}  // namespace dravolin
