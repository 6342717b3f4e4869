// Character arrays for the tests of the text operations: an array of a
// given capacity filled with a text, and a dump that shows where its 0 is.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/text.h"

namespace dravolin {

// An array of the given capacity holding text (cut), a 0 after it when there
// is room, and '#' in the bytes beyond.
inline std::vector<char> Array(std::string_view text, std::size_t capacity) {
  std::vector<char> a(capacity, '#');
  for (std::size_t i = 0; i < text.size() && i < capacity; ++i) a[i] = text[i];
  if (text.size() < capacity) a[text.size()] = '\0';
  return a;
}

// The array up to and including its first 0, shown as '~'; the whole array
// when it holds no 0.
inline std::string Dump(const std::vector<char>& a) {
  std::string s;
  for (char ch : a) {
    if (ch == '\0') return s + '~';
    s += ch;
  }
  return s;
}

inline std::string_view View(const std::vector<char>& a) {
  return TextView(std::span<const char>(a));
}

}  // namespace dravolin
