// The escaping of TeX special characters in the texts of cells and titles,
// which acts only in the TeX output modes (0 and 1).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <span>
#include <string_view>

#include "driver/row_text.h"

namespace dravolin {

// Appends text to out with its TeX special characters escaped when
// outputMode is 0 or 1, and as it stands in the other modes. Nothing is cut.
void AppendEscaped(std::uint16_t outputMode, std::string_view text, RowText& out);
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

// The same, one bit for each character, the first character's lowest:
// the high bit of each byte gathered, as any machine can.
[[gnu::always_inline]] inline unsigned PortableMask(Sixteen found) {
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  // Each byte's high bit, multiplied into the top byte in its place.
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kGather = 0x0002040810204081ULL;
  unsigned mask = 0;
  for (int half = 1; half >= 0; --half) {
    std::uint64_t high = halves[half] & kHigh;
    if constexpr (std::endian::native == std::endian::big) high = __builtin_bswap64(high);
    mask = (mask << 8) | static_cast<unsigned>((high * kGather) >> 56);
  }
  return mask;
}
[[gnu::always_inline]] inline unsigned Mask(Sixteen found) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(found)));
#else
  return PortableMask(found);
#endif
}

[[gnu::always_inline]] inline bool AnyOf(Sixteen found) { return Mask(found) != 0; }

}  // namespace escape_detail

}  // namespace dravolin
