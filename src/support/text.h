// Fixed-capacity texts, the one text type of the program, and the primitives
// on them. A text's length is the number of characters before the first 0,
// or its capacity when it holds none; every store cuts to the capacity of
// the receiving array.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace dravolin {

namespace text_detail {

// The place of the first 0 among the sizeof(Word) characters at p, or
// sizeof(Word) when there is none.
template <typename Word>
inline std::size_t FirstZero(const char* p) {
  constexpr Word kLow = static_cast<Word>(0x7F7F7F7F7F7F7F7FULL);
  Word word;
  std::memcpy(&word, p, sizeof word);
  // The high bit of each character that is 0, and of no other.
  const Word zero = static_cast<Word>(~(((word & kLow) + kLow) | word) & ~kLow);
  if (zero == 0) return sizeof(Word);
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(zero)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(zero)) / 8;
  }
}

// The length of a text of 4 to 16 characters, looked at in two words that
// overlap when it is shorter than two: the first 0 of the second is the
// text's first when the first word holds none.
template <typename Word>
inline std::size_t ShortTextLength(std::span<const char> s) {
  const std::size_t first = FirstZero<Word>(s.data());
  if (first < sizeof(Word)) return first;
  const std::size_t last = s.size() - sizeof(Word);
  return last + FirstZero<Word>(s.data() + last);
}

}  // namespace text_detail

// The length of a text held in an array: the characters before the first 0.
constexpr std::size_t TextLength(std::span<const char> s) {
  // Most texts are words of a few characters, looked at a word at a time
  // or, below four, one by one; longer ones are searched by the library.
  if (!std::is_constant_evaluated() && s.size() >= 4 && s.size() <= 16) {
    return s.size() >= 8 ? text_detail::ShortTextLength<std::uint64_t>(s)
                         : text_detail::ShortTextLength<std::uint32_t>(s);
  }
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
