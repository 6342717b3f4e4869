// Sixteen characters looked at at once: a text's bytes as one vector, what
// is found for each of them, and the mask of one bit per character that
// tells where. The cells of the table are trimmed and looked through for
// TeX specials this way, in few steps on any machine's vectors.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dravolin::sixteen {

// Sixteen characters, or what is found for each of them (all bits set or none).
using Sixteen = signed char __attribute__((vector_size(16)));

// The sixteen bytes at p, all of which must be readable.
[[gnu::always_inline]] inline Sixteen Load(const char* p) {
  Sixteen v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// What was found, one bit for each character, the first character's lowest:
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

// The same, in one instruction where the machine has it.
[[gnu::always_inline]] inline unsigned Mask(Sixteen found) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(found)));
#else
  return PortableMask(found);
#endif
}

// The mask of the first n characters (n at most 16).
[[gnu::always_inline]] inline unsigned First(std::size_t n) { return (1u << n) - 1; }

// The characters above a blank: code 33 to 127, or 128 and more, negative
// as a signed char.
[[gnu::always_inline]] inline unsigned AboveBlank(Sixteen v) { return Mask((v > ' ') | (v < 0)); }

// The length of a text of which mask marks the characters above a blank,
// without the characters of code 32 or less at its end.
[[gnu::always_inline]] inline std::size_t TrimmedLength(unsigned aboveBlank) {
  return static_cast<std::size_t>(std::bit_width(aboveBlank));
}

}  // namespace dravolin::sixteen
