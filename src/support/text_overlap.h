// Shared by the text operations: whether an input shares memory with the
// array a result is written into, and the work array such an input is copied
// into first.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace dravolin {

// The longest text of the program is the 1024-character row; an input that
// shares memory with the result is taken as a copy of at most this many.
inline constexpr std::size_t kWorkLength = 1024;

inline bool Overlaps(std::string_view input, const char* begin, std::size_t size) {
  if (input.empty() || size == 0) return false;
  // std::less gives a total order even for pointers into different arrays.
  const std::less<const char*> before;
  return before(input.data(), begin + size) && before(begin, input.data() + input.size());
}

inline bool Overlaps(std::string_view input, std::span<const char> result) {
  return Overlaps(input, result.data(), result.size());
}

// Ends a text of the given length with a 0 when the array has room for one.
inline void Terminate(std::span<char> s, std::size_t length) {
  if (length < s.size()) s[length] = '\0';
}

}  // namespace dravolin
