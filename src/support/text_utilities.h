// The program's own text utilities built on the primitives: joining,
// upper-casing, blank removal, trimming, configuration comments, centring,
// digit values and word splitting. None of them fails; results are cut.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/text.h"

namespace dravolin {

void Append(std::string_view source, std::span<char> destination);
void Concat3(std::string_view first, std::string_view second, std::string_view third,
             std::span<char> r);
// The character at 1-based position pos; 0 for position 0 or beyond the capacity.
char CharAt(std::uint16_t pos, std::span<const char> s);
std::uint16_t CountChars(bool countAll, std::string_view s);
bool Contains(std::string_view sub, std::span<const char> s);
void UpperCase(std::span<char> s);
void DeleteBlanks(std::span<char> s);
void Normalize(std::string_view source, std::span<char> destination);
bool SameNormalized(std::string_view a, std::string_view b);
void ToAsciiz(std::string_view source, std::span<char> destination);
void TrimRight(std::span<char> s);
// Cuts a configuration comment (an asterisk after a blank) off s, then trims.
void StripComment(std::span<char> s);
void PadLeft(std::uint16_t width, char ch, std::span<char> s);
void Align(std::uint16_t mode, std::uint16_t width, std::string_view source,
           std::span<char> destination);
void Center(std::uint16_t width, std::string_view source, std::span<char> destination);
void CenterAfterFirstWord(std::uint16_t width, std::string_view source,
                          std::span<char> destination);
// The separators between words: blank, '/', ',', ';' and 0.
bool IsWordSeparator(char ch);
// Splits the first word off source at the separators.
// rest and source may be the same array.
void SplitWord(bool keepSeparator, std::string_view source, std::span<char> rest,
               std::span<char> word);
void NumberText(std::int16_t v, std::span<char> s);
// The value of a digit or letter (A or a is 10); 255 for a character below
// '0', 254 for one between '9' and 'A'. Asked for each coded field of every
// record, so it is open to the compiler.
inline std::uint16_t DigitValue(char ch) {
  unsigned code = static_cast<unsigned char>(ch);
  if (code >= 'a' && code <= 'z') code = code - 'a' + 'A';
  if (code < '0') return 255;
  if (code <= '9') return static_cast<std::uint16_t>(code - '0');
  if (code < 'A') return 254;
  return static_cast<std::uint16_t>(code - 55);
}
void MarkControls(bool markTrailingBlank, std::span<char> s);
template <typename Action>
void ForEachChar(std::string_view s, Action action) {
  for (char ch : TextView(s)) action(ch);
}

}  // namespace dravolin
