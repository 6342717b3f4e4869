// The arithmetic on 16-bit words: 32-bit positions as two words, and the
// bit and byte operations.
#pragma once

#include <cstdint>
#include <span>

namespace dravolin {

// low and high := the 32-bit sum of the pair and v.
void AddLong(std::uint16_t v, std::uint16_t& low, std::uint16_t& high);
// The exact 32-bit product by repeated addition; b must not be 0.
void MulLong(std::uint16_t a, std::uint16_t b, std::uint16_t& low, std::uint16_t& high);
std::uint16_t LowByte(std::uint16_t w);
std::uint16_t HighByte(std::uint16_t w);
char ByteToChar(std::uint16_t w);
void SetBit(std::uint16_t& w, std::uint16_t n);
void ClearBit(std::uint16_t& w, std::uint16_t n);
// Bit n of w; FALSE for n of 16 or more.
inline bool TestBit(std::uint16_t w, std::uint16_t n) { return n < 16 && ((w >> n) & 1u) != 0; }
std::uint16_t AndWords(std::uint16_t a, std::uint16_t b);
void FillWords(std::span<std::uint16_t> words, std::uint16_t value);
void MoveBytes(const char* source, char* destination, std::uint16_t n);

}  // namespace dravolin
