// Conversions between numbers and their decimal text, exact to the last
// digit: reals are built from their digits by repeated multiplication or
// division by ten and written digit by digit with the program's rounding.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace dravolin {

// One unit in the last place below the double nearest to 1E-99: the
// smallest value the real text writes as other than 0, and the smallest
// time constant the library and the physics count as a value.
inline constexpr double kLeastReal = std::bit_cast<double>(std::uint64_t{0x2B617F7D4ED8C33D});

// n receives the value of the digits accepted before a fault when ok is FALSE.
void TextToCard(std::string_view s, std::uint16_t& n, bool& ok);
void CardToText(std::uint16_t v, std::span<char> s, std::uint16_t width);
// The same, giving the text written.
std::string_view CardText(std::uint16_t v, std::span<char> s, std::uint16_t width);
void IntToText(std::int16_t v, std::span<char> s, std::uint16_t width);
// x stays 0.0 when ok is FALSE.
void TextToReal(std::string_view s, double& x, bool& ok);
// The same reading, character by character through its states: the
// definition of TextToReal, which takes the usual texts a shorter way.
void ReadRealByStates(std::string_view s, double& x, bool& ok);
// digits >= 0: fixed point with that many decimals; digits < 0: exponent form
// with -digits decimals. s is empty and ok FALSE when x is not a finite
// normal number or the text does not fit.
void RealToText(double x, std::int16_t digits, std::uint16_t width, std::span<char> s, bool& ok);
// The same, giving the text written: empty, and s ending at its start, when
// ok would be FALSE; the bytes of s after the text are not cleared.
std::string_view RealText(double x, std::int16_t digits, std::uint16_t width, std::span<char> s);

}  // namespace dravolin
