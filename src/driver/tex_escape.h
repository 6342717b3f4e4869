// The escaping of TeX special characters in the texts of cells and titles,
// which acts only in the TeX output modes (0 and 1).
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "driver/row_text.h"

namespace dravolin {

// Appends text to out with its TeX special characters escaped when
// outputMode is 0 or 1, and as it stands in the other modes. Nothing is cut.
void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out);
// The same for a text of fewer than sixteen characters of which the sixteen
// bytes from its start may all be read (those past its end are not looked
// at): looked through at once. Asked for most cells of a row, so the look
// through is open to the compiler.
inline void AppendEscapedShort(std::uint16_t outputMode, std::string_view text, RowText& out);
// Escapes the TeX special characters of text in place; an insertion that
// passes the capacity drops characters at the end. Does nothing unless
// outputMode is 0 or 1.
void EscapeTeX(std::uint16_t outputMode, std::span<char> text);

namespace escape_detail {

// Sixteen characters, or what is found for each of them (all bits set or none).
using Sixteen = signed char __attribute__((vector_size(16)));

// Which of the sixteen characters have a replacement: " $ % & < > ^ _ |,
// all compared at once, in few steps on any machine's vectors: $ to & as
// one signed range, ^ and _ as one compare with the lowest bit set, < and >
// as one with the second bit set.
[[gnu::always_inline]] inline Sixteen Specials(Sixteen v) {
  return (v == '"') | ((v > '#') & (v < '\'')) | ((v | 2) == '>') | ((v | 1) == '_') |
         (v == '|');
}

[[gnu::always_inline]] inline bool AnyOf(Sixteen found) {
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace escape_detail

inline void AppendEscapedShort(std::uint16_t outputMode, std::string_view text, RowText& out) {
  using escape_detail::Sixteen;
  constexpr Sixteen kPlaces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  if ((outputMode == 0 || outputMode == 1) && text.size() < 16) {
    Sixteen v;
    std::memcpy(&v, text.data(), sizeof v);
    if (!escape_detail::AnyOf((kPlaces < static_cast<signed char>(text.size())) &
                              escape_detail::Specials(v))) {
      std::memcpy(out.Room(sizeof v), &v, sizeof v);
      out.Added(text.size());
      return;
    }
  }
  AppendEscaped(outputMode, text, out);
}

}  // namespace dravolin
