// The word arithmetic and the bit and byte operations.
#include "support/words.h"

#include "platform/run_time.h"

namespace dravolin {

void AddLong(std::uint16_t v, std::uint16_t& low, std::uint16_t& high) {
  std::uint16_t sum = static_cast<std::uint16_t>(low + v);  // wraps on purpose; the carry goes up
  if (sum < low) high = static_cast<std::uint16_t>(high + 1);
  low = sum;
}

void MulLong(std::uint16_t a, std::uint16_t b, std::uint16_t& low, std::uint16_t& high) {
  low = 0;
  high = 0;
  if (b == 0) throw RunTimeStop{"division by zero"};
  std::uint16_t q = static_cast<std::uint16_t>(65535 / b);
  std::uint16_t rest = a;
  while (rest != 0) {
    std::uint16_t part = rest < q ? rest : q;
    AddLong(static_cast<std::uint16_t>(part * b), low, high);
    rest = static_cast<std::uint16_t>(rest - part);
  }
}

std::uint16_t LowByte(std::uint16_t w) { return w & 0xFF; }
std::uint16_t HighByte(std::uint16_t w) { return w >> 8; }
char ByteToChar(std::uint16_t w) { return static_cast<char>(w & 0xFF); }

void SetBit(std::uint16_t& w, std::uint16_t n) {
  if (n < 16) w = static_cast<std::uint16_t>(w | (1u << n));
}

void ClearBit(std::uint16_t& w, std::uint16_t n) {
  if (n < 16) w = static_cast<std::uint16_t>(w & ~(1u << n));
}

std::uint16_t AndWords(std::uint16_t a, std::uint16_t b) { return a & b; }

void FillWords(std::span<std::uint16_t> words, std::uint16_t value) {
  for (std::uint16_t& w : words) w = value;
}

void MoveBytes(const char* source, char* destination, std::uint16_t n) {
  // An upward copy: with overlap the source's later bytes may already be overwritten.
  for (std::uint16_t i = 0; i < n; ++i) destination[i] = source[i];
}

}  // namespace dravolin
