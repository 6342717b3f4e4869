// Decimal text of whole numbers and reals. Reals are read by a state machine
// and built from their digits one multiplication or division by ten at a
// time, and written digit by digit after the program's own rounding, so the
// texts come out the same to the last digit on every machine with IEEE
// doubles.
#include "support/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "support/text.h"
#include "support/text_overlap.h"

namespace dravolin {
namespace {

bool IsDigit(unsigned char code) { return code >= '0' && code <= '9'; }

// "00" to "99", each as the word of its two characters, the first lowest.
constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (unsigned n = 0; n < 100; ++n) {
    pairs[n] = static_cast<std::uint16_t>(('0' + n / 10) | ('0' + n % 10) << 8);
  }
  return pairs;
}();

// WholeNumberText for a text of at most eight characters, blanks included,
// in an array of six or more: made in one word, first character lowest, two
// digits at a time, and written as two pieces of four.
std::size_t ShortWholeNumberText(bool negative, std::uint32_t magnitude, char* s,
                                 std::size_t capacity, std::size_t fieldWidth) {
  std::uint64_t text = 0;
  std::size_t size = 0;
  for (; magnitude >= 100; magnitude /= 100, size += 2) {
    text = text << 16 | kDigitPairs[magnitude % 100];
  }
  if (magnitude >= 10) {
    text = text << 16 | kDigitPairs[magnitude];
    size += 2;
  } else {
    text = text << 8 | ('0' + magnitude);
    size += 1;
  }
  if (negative) {
    text = text << 8 | '-';
    ++size;
  }
  const std::size_t length = std::max(fieldWidth, size);
  if (length > size) {
    const std::size_t blanks = length - size;
    text = text << (8 * blanks) | (0x2020202020202020 >> (8 * (8 - blanks)));
  }
  if (length >= 4) {
    const auto first = static_cast<std::uint32_t>(text);
    const auto last = static_cast<std::uint32_t>(text >> (8 * (length - 4)));
    std::memcpy(s, &first, 4);
    std::memcpy(s + length - 4, &last, 4);
  } else {
    for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<char>(text >> (8 * i));
  }
  if (length < capacity) s[length] = '\0';
  return length;
}

// WholeNumberText for every other width and array, out of line so that the
// short texts take a path of few registers.
[[gnu::noinline]] std::size_t LongWholeNumberText(bool negative, std::uint32_t magnitude,
                                                  std::span<char> s, std::size_t fieldWidth) {
  const std::size_t capacity = s.size();
  char digits[8];
  std::size_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits[--first] = '-';
  std::string_view text(digits + first, sizeof digits - first);
  if (text.size() > capacity) text.remove_prefix(text.size() - capacity);
  const std::size_t blanks = fieldWidth > text.size() ? fieldWidth - text.size() : 0;
  std::fill_n(s.begin(), blanks, ' ');
  std::copy_n(text.data(), text.size(), s.data() + blanks);
  Terminate(s, blanks + text.size());
  return blanks + text.size();
}

// The digits of magnitude with a "-" in front when negative, right-aligned in
// width; when they do not fit, the last characters that do are kept.
std::size_t WholeNumberText(bool negative, std::uint32_t magnitude, std::span<char> s,
                            std::uint16_t width) {
  const std::size_t capacity = s.size();
  const std::size_t fieldWidth = std::min<std::size_t>(width, capacity);
  if constexpr (std::endian::native == std::endian::little) {
    if (fieldWidth <= 8 && capacity >= 6) {
      return ShortWholeNumberText(negative, magnitude, s.data(), capacity, fieldWidth);
    }
  }
  return LongWholeNumberText(negative, magnitude, s, fieldWidth);
}

// Rounding adds half a unit of the last written digit, made a trifle larger
// so that a value just below a half written in decimal still goes up.
constexpr double kRoundingHalf = 0.5;
constexpr double kRoundingFactor = std::bit_cast<double>(std::uint64_t{0x3FF0000000001198});
// Below it a value is written as 0; above it, as this value (about 10^99), so
// that two exponent digits always do.
constexpr double kLowerLimit = kLeastReal;
constexpr double kUpperLimit = std::bit_cast<double>(std::uint64_t{0x547D42AEA2879F31});

// Mantissas 0 to Mantissas-1 divided by ten up to Divisions times, one
// division after the other exactly as TextToReal divides: table[m][k] is m
// divided k times.
template <int Mantissas, int Divisions>
constexpr auto TenthsTable() {
  std::array<std::array<double, Divisions + 1>, Mantissas> table{};
  for (int m = 0; m < Mantissas; ++m) {
    double value = m;
    for (int k = 0; k <= Divisions; ++k) {
      table[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)] = value;
      value = value / 10.0;
    }
  }
  return table;
}

// Small mantissas up to 24 times: cross-sections such as 1.2E-13 take
// fourteen divisions, each waiting for the one before; the table holds
// their results ready.
constexpr int kTableMantissas = 128;
constexpr int kTableDivisions = 24;
constexpr auto kTenths = TenthsTable<kTableMantissas, kTableDivisions>();
// The mantissas of energies and masses written with up to three decimals,
// such as 1.472, which take three divisions each.
constexpr int kWideMantissas = 2048;
constexpr int kWideDivisions = 3;
constexpr auto kWideTenths = TenthsTable<kWideMantissas, kWideDivisions>();

// 10^-n, formed as 1.0 divided by ten n times.
double TenToMinus(int n) {
  if (n >= 0 && n <= kTableDivisions) return kTenths[1][static_cast<std::size_t>(n)];
  double p = 1.0;
  for (int i = 0; i < n; ++i) p = p / 10.0;
  return p;
}

}  // namespace

void TextToCard(std::string_view s, std::uint16_t& n, bool& ok) {
  n = 0;
  ok = false;
  // The text ends at its first 0, which is read as the end.
  const char* p = s.data();
  const char* const end = p + s.size();
  const auto code = [end](const char* q) {
    return q != end ? static_cast<unsigned char>(*q) : static_cast<unsigned char>(0);
  };
  while (code(p) == ' ') ++p;
  if (code(p) == 0 || *p == '-') return;
  if (*p == '+') ++p;
  while (code(p) == ' ') ++p;
  if (code(p) == 0) return;
  std::uint32_t value = 0;
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c <= 32) break;  // what follows the number is not looked at
    if (!IsDigit(c)) return;
    value = value * 10 + (c - '0');
    if (value > 65535) return;
    n = static_cast<std::uint16_t>(value);
  }
  ok = true;
}

void CardToText(std::uint16_t v, std::span<char> s, std::uint16_t width) {
  WholeNumberText(false, v, s, width);
}

std::string_view CardText(std::uint16_t v, std::span<char> s, std::uint16_t width) {
  return {s.data(), WholeNumberText(false, v, s, width)};
}

void IntToText(std::int16_t v, std::span<char> s, std::uint16_t width) {
  // Widened first, so that -32768 has its magnitude 32768.
  const std::int32_t wide = v;
  WholeNumberText(wide < 0, static_cast<std::uint32_t>(wide < 0 ? -wide : wide), s, width);
}

namespace {

// m times ten to the power e, by one multiplication or division by ten
// after the other; FALSE, with x left alone, when that is beyond a double.
bool ScaledReal(double m, int e, bool negative, double& x) {
  double value = m;
  if (e < 0 && e >= -kTableDivisions && m < kTableMantissas) {
    value = kTenths[static_cast<std::size_t>(m)][static_cast<std::size_t>(-e)];
  } else if (e < 0 && e >= -kWideDivisions && m < kWideMantissas) {
    value = kWideTenths[static_cast<std::size_t>(m)][static_cast<std::size_t>(-e)];
  } else {
    for (int i = 0; i < e; ++i) value = value * 10.0;
    for (int i = 0; i > e; --i) value = value / 10.0;
  }
  // The range check bounds only texts with an exponent of two digits or more;
  // a longer mantissa can still leave the range of a double, and such a text
  // is no number we can hold.
  if (!std::isfinite(value)) return false;
  x = negative ? -value : value;
  return true;
}

// The number of decimal digits of m, which is above 0.
int DecimalDigits(std::uint64_t m) {
  int count = 1;
  for (std::uint64_t limit = 10; count < 19 && m >= limit; limit *= 10) ++count;
  return count;
}

// Mantissas of at most this many digits are built in a whole number: every
// value on the way is below 2^53, so it is the double the digit by digit
// building makes.
constexpr int kWholeMantissaDigits = 15;

// m times ten to the power e: from the tables where they hold it ready,
// else as ScaledReal makes it.
void WholeMantissaReal(std::uint64_t m, int e, bool negative, double& x, bool& ok) {
  double value;
  if (e < 0 && e >= -kTableDivisions && m < kTableMantissas) {
    value = kTenths[m][static_cast<std::size_t>(-e)];
  } else if (e < 0 && e >= -kWideDivisions && m < kWideMantissas) {
    value = kWideTenths[m][static_cast<std::size_t>(-e)];
  } else {
    x = 0.0;
    ok = ScaledReal(static_cast<double>(m), e, negative, x);
    return;
  }
  x = negative ? -value : value;
  ok = true;
}

// The numbers as libraries and configurations write them: blanks, a sign,
// at most fifteen digits with at most one point and at least one digit, an
// exponent of at most four digits, and the end or a character of code 32 or
// less. Gives FALSE for any other text, which the whole reading below then
// takes; for these it gives what that reading gives, to the last bit.
bool ReadPlainReal(std::string_view s, double& x, bool& ok) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* const end = p + s.size();
  while (p != end && *p == ' ') ++p;
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t m = 0;
  const auto* const integerStart = p;
  for (unsigned d; p != end && (d = *p - 48U) < 10; ++p) m = m * 10 + d;
  auto digits = p - integerStart;
  int fractionCount = 0;
  if (p != end && *p == '.') {
    const auto* const fractionStart = ++p;
    for (unsigned d; p != end && (d = *p - 48U) < 10; ++p) m = m * 10 + d;
    fractionCount = static_cast<int>(p - fractionStart);
    digits += fractionCount;
  }
  if (digits == 0 || digits > kWholeMantissaDigits) return false;
  int exponent = 0;
  if (p != end && (*p | 0x20U) == 'e') {
    ++p;
    bool exponentNegative = false;
    if (p != end && (*p == '-' || *p == '+')) exponentNegative = *p++ == '-';
    const auto digitAt = [end](const unsigned char* q) { return q != end && *q - 48U < 10; };
    if (!digitAt(p)) return false;
    exponent = *p++ - '0';
    if (digitAt(p)) exponent = exponent * 10 + (*p++ - '0');
    // The range check looks at each exponent digit after the first; the
    // exponent only grows digit by digit, so its last value decides. With
    // two digits and a mantissa of at most fifteen it cannot fail.
    if (digitAt(p)) {
      exponent = exponent * 10 + (*p++ - '0');
      if (digitAt(p)) exponent = exponent * 10 + (*p++ - '0');
      if (digitAt(p)) return false;  // five digits are left to the whole reading
      // The significant digits run from the first that is not 0, and count
      // one when all are 0.
      const int significantCount = m == 0 ? 1 : DecimalDigits(m);
      if (!exponentNegative && exponent - fractionCount + significantCount > 300) return false;
      if (exponentNegative && -exponent - fractionCount + significantCount < -300) return false;
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (p != end && *p > 32) return false;
  WholeMantissaReal(m, exponent - fractionCount, negative, x, ok);
  return true;
}

}  // namespace

void TextToReal(std::string_view s, double& x, bool& ok) {
  x = 0.0;
  ok = false;
  if (ReadPlainReal(s, x, ok)) return;
  ReadRealByStates(s, x, ok);
}

void ReadRealByStates(std::string_view s, double& x, bool& ok) {
  enum State {
    kStart,
    kAfterSign,
    kInteger,
    kAfterPoint,
    kFraction,
    kAfterExponentLetter,
    kAfterExponentSign,
    kExponent,
    kFinished,
  };
  // The text ends at its first 0 as every text does: the reading below
  // stops there in every state, as it stops at the end of the view.
  x = 0.0;
  ok = false;

  State state = kStart;
  bool negative = false;
  bool exponentNegative = false;
  bool hasExponent = false;
  int fractionCount = 0;
  int significantCount = 0;
  int exponent = 0;
  double m = 0.0;
  bool anyDigit = false;
  // The end of the text is read as one more character, of code 0.
  for (std::size_t i = 0; state != kFinished; ++i) {
    const auto code = static_cast<unsigned char>(i < s.size() ? s[i] : '\0');
    // Digits come first: they are most of every number.
    if (IsDigit(code)) {
      const int d = code - '0';
      if (state <= kFraction) {
        if (state >= kAfterPoint) ++fractionCount;
        if (d != 0 || significantCount != 0) ++significantCount;
        // The mantissa is built from its digits in the order they stand.
        m = m * 10.0 + d;
        anyDigit = true;
        state = state <= kInteger ? kInteger : kFraction;
      } else if (state == kExponent) {
        // Keeps every value the text can stand for within the range of a double.
        const int t = exponent * 10 + d;
        if (!exponentNegative && t - fractionCount + significantCount > 300) return;
        if (exponentNegative && -t - fractionCount + significantCount < -300) return;
        exponent = t;
      } else {
        exponent = d;
        if (significantCount == 0) significantCount = 1;
        state = kExponent;
      }
    } else if (code == '+' || code == '-') {
      if (state == kStart) {
        negative = code == '-';
        state = kAfterSign;
      } else if (state == kAfterExponentLetter) {
        exponentNegative = code == '-';
        state = kAfterExponentSign;
      } else {
        return;
      }
    } else if (code == '.') {
      if (state > kInteger) return;
      state = kAfterPoint;
    } else if (code == 'E' || code == 'e') {
      if (state > kFraction) return;
      hasExponent = true;
      state = kAfterExponentLetter;
    } else if (code == ' ' && state == kStart) {
      // leading blanks are skipped
    } else if (code <= 32 && (state == kInteger || state == kAfterPoint || state == kFraction ||
                              state == kExponent)) {
      state = kFinished;
    } else {
      return;
    }
  }

  const int e = (exponentNegative ? -exponent : exponent) - fractionCount;
  // "E5" stands for 1E5; a lone point, having no exponent, stays 0.
  if (!anyDigit && hasExponent) m = 1.0;
  ok = ScaledReal(m, e, negative, x);
}

namespace {

// The text of x into s and its length; 0, with nothing written, when it
// cannot be had. Made part of each of its two callers, which spares a call
// for every number written.
[[gnu::always_inline]] inline std::size_t WriteReal(double x, std::int16_t digits,
                                                    std::uint16_t width, std::span<char> s) {
  const bool exponentForm = digits < 0;
  const int decimals = exponentForm ? -static_cast<int>(digits) : digits;
  const std::size_t length =
      static_cast<std::size_t>(decimals) + 1 + (digits != 0 ? 1 : 0) + (exponentForm ? 4 : 0);
  const std::size_t capacity = s.size();
  // Nothing longer than the array can fit, whatever the value.
  if (length > capacity) return 0;
  const int kind = std::fpclassify(x);
  if (kind != FP_NORMAL && kind != FP_ZERO) return 0;

  const bool negative = x < 0.0;
  x = std::fabs(x);
  if (x < kLowerLimit) x = 0.0;
  if (x > kUpperLimit) x = kUpperLimit;
  if (!exponentForm) x = x + kRoundingHalf * TenToMinus(decimals) * kRoundingFactor;
  int e = 0;
  while (x >= 10.0) {
    x = x / 10.0;
    ++e;
  }
  const std::size_t integerDigits = exponentForm ? 0 : static_cast<std::size_t>(e);
  if ((negative ? 1 : 0) + integerDigits + length > capacity) return 0;
  const std::size_t fieldWidth = std::min<std::size_t>(width, capacity);

  if (exponentForm && x != 0.0) {
    while (x < 1.0) {
      x = x * 10.0;
      --e;
    }
    x = x + kRoundingHalf * TenToMinus(decimals) * kRoundingFactor;
    if (x >= 10.0) {
      x = x / 10.0;
      ++e;
    }
  }
  // Only a value at the lower limit written with 16 decimals or more reaches
  // an exponent of -100; three exponent digits would not fit the length
  // reserved above, so it is refused like any text that does not fit.
  if (exponentForm && e < -99) return 0;

  std::size_t pos = 0;
  if (negative) s[pos++] = '-';
  auto putDigit = [&](bool first) {
    if (!first) x = x * 10.0;
    const int d = static_cast<int>(x);  // truncation
    s[pos++] = static_cast<char>('0' + d);
    x = x - d;
  };
  putDigit(true);
  for (std::size_t i = 0; i < integerDigits; ++i) putDigit(false);
  if (digits != 0) {
    s[pos++] = '.';
    for (int i = 0; i < decimals; ++i) putDigit(false);
  }
  if (exponentForm) {
    const int magnitude = e < 0 ? -e : e;
    s[pos++] = 'E';
    s[pos++] = e < 0 ? '-' : '+';
    s[pos++] = static_cast<char>('0' + magnitude / 10);
    s[pos++] = static_cast<char>('0' + magnitude % 10);
  }
  std::size_t written = pos;
  if (fieldWidth > pos) {
    const std::size_t blanks = fieldWidth - pos;
    std::memmove(s.data() + blanks, s.data(), pos);
    std::fill_n(s.begin(), blanks, ' ');
    written = fieldWidth;
  }
  Terminate(s, written);
  return written;
}

}  // namespace

void RealToText(double x, std::int16_t digits, std::uint16_t width, std::span<char> s, bool& ok) {
  ok = WriteReal(x, digits, width, s) > 0;
  // A text that cannot be had leaves the whole array empty.
  if (!ok) std::fill(s.begin(), s.end(), '\0');
}

std::string_view RealText(double x, std::int16_t digits, std::uint16_t width, std::span<char> s) {
  const std::size_t length = WriteReal(x, digits, width, s);
  if (length == 0) Terminate(s, 0);
  return {s.data(), length};
}

}  // namespace dravolin
