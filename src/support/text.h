// Fixed-capacity texts, the one text type of the program, and the primitives
// on them. A text's length is the number of characters before the first 0,
// or its capacity when it holds none; every store cuts to the capacity of
// the receiving array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dravolin {

// The length of a text held in an array: the characters before the first 0.
constexpr std::size_t TextLength(std::span<const char> s) {
  // Most texts are words of a few characters, where a plain look is faster
  // than a call; longer ones are searched by the library.
  if (s.size() <= 16) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\0') return i;
    }
    return s.size();
  }
  const char* end = std::char_traits<char>::find(s.data(), s.size(), '\0');
  return end == nullptr ? s.size() : static_cast<std::size_t>(end - s.data());
}

// A view of the characters of a text; an input view ends at its first 0 too.
constexpr std::string_view TextView(std::span<const char> s) { return {s.data(), TextLength(s)}; }
constexpr std::string_view TextView(std::string_view s) {
  return s.substr(0, TextLength(std::span<const char>(s.data(), s.size())));
}

template <std::size_t N>
struct Text {
  static_assert(N > 0);
  std::array<char, N> chars{};

  constexpr Text() = default;
  // Cut to N characters, as every store is.
  constexpr Text(std::string_view s) {  // NOLINT(google-explicit-constructor)
    s = TextView(s);
    std::size_t n = s.size() < N ? s.size() : N;
    for (std::size_t i = 0; i < n; ++i) chars[i] = s[i];
  }

  static constexpr std::size_t capacity() { return N; }
  constexpr std::size_t length() const { return TextLength(chars); }
  constexpr std::string_view view() const { return {chars.data(), length()}; }
  constexpr bool empty() const { return chars[0] == '\0'; }

  constexpr char& operator[](std::size_t i) { return chars[i]; }
  constexpr char operator[](std::size_t i) const { return chars[i]; }

  // A text passes as an input view and as a result array.
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  constexpr operator std::span<char>() { return chars; }          // NOLINT
  constexpr std::span<char> span() { return chars; }

  friend constexpr bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
};

// A file name as the program keeps it.
using FileName = Text<78>;

// Primitives. Inputs are values (a result may be the same array as an
// input); results are cut to their capacity and 0-terminated when shorter.
std::uint16_t StrLength(std::string_view s);
void StrAssign(std::string_view source, std::span<char> destination);
void StrInsert(std::string_view sub, std::span<char> s, std::uint16_t at);
void StrDelete(std::span<char> s, std::uint16_t at, std::uint16_t n);
// The capacity of s when sub is not found or is empty.
std::uint16_t StrPos(std::string_view sub, std::span<const char> s);
void StrCopy(std::string_view s, std::uint16_t at, std::uint16_t n, std::span<char> r);
void StrConcat(std::string_view a, std::string_view b, std::span<char> r);
// -1, 0 or +1, comparing unsigned character codes.
int StrCompare(std::string_view a, std::string_view b);

}  // namespace dravolin
