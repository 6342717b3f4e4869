// The escaping of TeX special characters in the texts of cells and titles,
// which acts only in the TeX output modes (0 and 1).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "driver/row_text.h"
#include "support/sixteen.h"

namespace dravolin {

// Appends text to out with its TeX special characters escaped when
// outputMode is 0 or 1, and as it stands in the other modes. Nothing is cut.
void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out);
// The room EscapeTo needs for a text of n characters: the longest
// replacement (10 characters) for each, and sixteen bytes more.
constexpr std::size_t EscapeRoom(std::size_t n) { return n * 10 + 16; }
// The same as AppendEscaped, written from out on, where EscapeRoom of the
// text's length may be written; returns the end of what was written.
char* EscapeTo(std::uint16_t outputMode, std::string_view text, char* out);
// Escapes the TeX special characters of text in place; an insertion that
// passes the capacity drops characters at the end. Does nothing unless
// outputMode is 0 or 1.
void EscapeTeX(std::uint16_t outputMode, std::span<char> text);

namespace escape_detail {

using sixteen::Sixteen;

// Which of the sixteen characters have a replacement: " $ % & < > ^ _ |,
// all compared at once, in few steps on any machine's vectors: $ to & as
// one signed range, ^ and _ as one compare with the lowest bit set, < and >
// as one with the second bit set.
[[gnu::always_inline]] inline Sixteen Specials(Sixteen v) {
  return (v == '"') | ((v > '#') & (v < '\'')) | ((v | 2) == '>') | ((v | 1) == '_') |
         (v == '|');
}

// The mask of the characters that have a replacement.
[[gnu::always_inline]] inline unsigned SpecialsMask(Sixteen v) { return sixteen::Mask(Specials(v)); }

}  // namespace escape_detail

}  // namespace dravolin
