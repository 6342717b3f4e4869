// Whole numbers and reals to and from their decimal text, to the last digit.
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "testing/text_arrays.h"

namespace dravolin {
namespace {

using namespace std::string_view_literals;

TEST(TextToCard, DigitsUpToABlankOrControl) {
  struct Case {
    std::string_view s;
    std::uint16_t n;
    bool ok;
  } cases[] = {
      {"42", 42, true},
      {"+ 42", 42, true},
      {"  7", 7, true},
      {"42 x", 42, true},   // what follows the blank is not looked at
      {"42\t9", 42, true},  // nor what follows a control character
      {"65535", 65535, true},
      // Faults keep the digits accepted before them.
      {"12a", 12, false},
      {"65536", 6553, false},
      {"65540", 6554, false},
      {"99999", 9999, false},
      {"-5", 0, false},
      {"", 0, false},
      {"   ", 0, false},
      {"+", 0, false},
      {"+  ", 0, false},
      {"4\0002"sv, 4, true},
  };
  for (const Case& c : cases) {
    std::uint16_t n = 99;
    bool ok = !c.ok;
    TextToCard(c.s, n, ok);
    EXPECT_EQ(n, c.n) << "'" << c.s << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.s << "'";
  }
}

TEST(TextToCard, EveryShortTextReadsAsDigitByDigit) {
  // The reading as first written: the text cut at its first 0, blanks, a
  // sign, blanks, then digits up to a blank or control character, checked
  // for overflow one digit at a time.
  const auto reference = [](std::string_view s, std::uint16_t& n, bool& ok) {
    s = s.substr(0, s.find('\0'));
    n = 0;
    ok = false;
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size() || s[i] == '-') return;
    if (s[i] == '+') ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return;
    for (; i < s.size() && static_cast<unsigned char>(s[i]) > 32; ++i) {
      if (s[i] < '0' || s[i] > '9') return;
      const int d = s[i] - '0';
      if (n > 6553 || (n == 6553 && d > 5)) return;
      n = static_cast<std::uint16_t>(n * 10 + d);
    }
    ok = true;
  };
  constexpr char kCharacters[] = "0123456789012345678965535  +-x\t\0\xff";
  const std::string alphabet(kCharacters, sizeof kCharacters - 1);
  std::uint64_t state = 99;
  for (int round = 0; round < 300000; ++round) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string text(static_cast<std::size_t>(state >> 61), ' ');
    for (char& ch : text) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      ch = alphabet[(state >> 33) % alphabet.size()];
    }
    std::uint16_t n = 1;
    std::uint16_t expected = 2;
    bool ok = false;
    bool expectedOk = true;
    TextToCard(text, n, ok);
    reference(text, expected, expectedOk);
    ASSERT_EQ(n, expected) << "'" << text << "'";
    ASSERT_EQ(ok, expectedOk) << "'" << text << "'";
  }
}

TEST(CardToText, RightAlignedAndNeverCutToWidth) {
  struct Case {
    std::uint16_t v, width;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {7, 3, 8, "  7~"},      {12345, 2, 8, "12345~"},
      {12345, 2, 5, "12345"}, {12345, 0, 4, "2345"},  // only the last digits fit
      {0, 0, 4, "0~"},        {65535, 6, 8, " 65535~"},
      {7, 10, 3, "  7"},  // width lowered to the capacity
      {7, 3, 0, ""},      // an array of no characters takes none
  };
  for (const Case& c : cases) {
    std::vector<char> s(c.capacity, '#');
    CardToText(c.v, s, c.width);
    EXPECT_EQ(Dump(s), c.expected) << c.v << " width " << c.width;
    std::vector<char> other(c.capacity, '#');
    EXPECT_EQ(CardText(c.v, other, c.width), View(s)) << c.v;
  }
}

TEST(CardToText, EveryWidthAndCapacityAsTheDigitsRightAligned) {
  // The digits, their last characters kept when the array is too small,
  // blanks in front up to the width (no wider than the array), a 0 after
  // them when there is room, and nothing else written.
  const auto expected = [](std::int32_t v, std::size_t width, std::size_t capacity) {
    std::string digits = std::to_string(v);
    if (digits.size() > capacity) digits.erase(0, digits.size() - capacity);
    width = std::min(width, capacity);
    if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
    std::vector<char> a(capacity, '#');
    std::copy(digits.begin(), digits.end(), a.begin());
    if (digits.size() < capacity) a[digits.size()] = '\0';
    return a;
  };
  for (std::int32_t v : {0,     7,     9,     10, 42, 99,  100, 909,  999,   1000,   4711,  9999,
                         10000, 12345, 65535, -1, -9, -10, -99, -100, -4711, -10000, -32768}) {
    for (std::uint16_t width = 0; width <= 12; ++width) {
      for (std::size_t capacity = 0; capacity <= 12; ++capacity) {
        std::vector<char> s(capacity, '#');
        if (v >= 0) {
          CardToText(static_cast<std::uint16_t>(v), s, width);
          std::vector<char> other(capacity, '#');
          const std::string_view text = CardText(static_cast<std::uint16_t>(v), other, width);
          ASSERT_EQ(other, s) << v << " width " << width << " capacity " << capacity;
          ASSERT_EQ(text, std::string_view(s.data(), std::min(capacity, View(s).size())));
        } else {
          IntToText(static_cast<std::int16_t>(v), s, width);
        }
        ASSERT_EQ(s, expected(v, width, capacity))
            << v << " width " << width << " capacity " << capacity;
      }
    }
  }
}

TEST(IntToText, SignInFrontOfTheDigits) {
  struct Case {
    std::int16_t v;
    std::uint16_t width;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {-5, 4, 8, "  -5~"},       {5, 4, 8, "   5~"},
      {-32768, 0, 8, "-32768~"}, {-32768, 0, 5, "32768"},  // the sign is lost first
      {32767, 7, 8, "  32767~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s(c.capacity, '#');
    IntToText(c.v, s, c.width);
    EXPECT_EQ(Dump(s), c.expected) << c.v << " width " << c.width;
  }
}

TEST(TextToReal, ValidTexts) {
  const std::string largest = "1" + std::string(308, '0');
  struct Case {
    std::string_view s;
    double x;
  } cases[] = {
      {"1.5E-3", 1.5e-3},
      {"  -12.25", -12.25},
      {"+.5", 0.5},
      {"5.E3", 5e3},
      {"1.5 x", 1.5},  // ends at the blank
      {"12\x01", 12.0},
      {"1 E5", 1.0},
      {"1e-5", 1e-5},
      {"E5", 1e5},  // a mantissa without digits is 1
      {".E5", 1e5},
      {"-E5", -1e5},
      {".", 0.0},
      {"0E40", 0.0},
      {"0E-301", 0.0},  // -301 - 0 + 1: a zero mantissa counts one digit
      // Built one step at a time, not rounded once from the decimal value.
      {"1E299", 1.0000000000000002e+299},
      {"123456789012345678901234567890", 1.2345678901234566e+29},
      // The range check at its limits: exponent - fraction digits + significant digits.
      {"0.00001E-296", 1.0000000000000021e-301},
      {largest, 9.999999999999998e+307},
  };
  for (const Case& c : cases) {
    double x = -1.0;
    bool ok = false;
    TextToReal(c.s, x, ok);
    EXPECT_TRUE(ok) << "'" << c.s << "'";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(c.x))
        << "'" << c.s << "' gives " << x;
  }
  double x = 1.0;
  bool ok = false;
  TextToReal("-0", x, ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(x == 0.0 && std::signbit(x));
}

TEST(TextToReal, InvalidTextsLeaveZero) {
  const std::string_view cases[] = {
      "",
      "  ",
      "\t1",
      "+",
      "-",
      "E",
      "1E",
      "1E+",
      "1.5x",
      "1.2.3",
      "1E5E",
      "1-",
      "--1",
      "1E5.",
      "1E300",         // 300 - 0 + 1 is above 300
      "0.001E-299",    // -299 - 3 + 1 is below -300
      "0.00001E-297",  // -297 - 5 + 1
      "0E300",         // a zero mantissa still counts one significant digit
  };
  for (std::string_view s : cases) {
    double x = -1.0;
    bool ok = true;
    TextToReal(s, x, ok);
    EXPECT_FALSE(ok) << "'" << s << "'";
    EXPECT_EQ(x, 0.0) << "'" << s << "'";
  }
}

// Whether TextToReal gives the same ok flag and the same bits as the reading
// through the states; ok receives the flag.
::testing::AssertionResult ReadsAsTheStatesRead(const std::string& text, bool& ok) {
  double fast = -1.0;
  double byStates = -2.0;
  bool statesOk = false;
  TextToReal(text, fast, ok);
  ReadRealByStates(text, byStates, statesOk);
  if (ok == statesOk &&
      std::bit_cast<std::uint64_t>(fast) == std::bit_cast<std::uint64_t>(byStates)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "'" << text << "' gives " << fast << (ok ? " ok" : " not ok") << ", the states "
         << byStates << (statesOk ? " ok" : " not ok");
}

TEST(TextToReal, EveryTextReadsAsItsStatesRead) {
  // Texts made of the characters numbers are written with, and a few
  // others, in every order: the short way and the states agree on each.
  const std::string alphabet = "0123456789000999.....EEe--++    \t\x01x,";
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33);
  };
  const auto digits = [&next](std::size_t most) {
    std::string d(next() % (most + 1), '0');
    for (char& ch : d) ch = static_cast<char>('0' + next() % 10);
    return d;
  };
  int accepted = 0;
  for (int round = 0; round < 400000; ++round) {
    std::string text;
    if (round % 2 == 0) {
      text.assign(next() % 14, ' ');
      for (char& ch : text) ch = alphabet[next() % alphabet.size()];
    } else {
      // Shaped as numbers are, with a part left out or changed now and then.
      text.assign(next() % 3, ' ');
      text += "+- "[next() % 3];
      text += digits(12);
      if (next() % 3 != 0) text += "." + digits(6);
      if (next() % 2 == 0) {
        text += "Ee"[next() % 2];
        text += "+- "[next() % 3];
        text += digits(4);
      }
      text += std::string(" \t\0x.", 5)[next() % 5];
      text += digits(2);
      if (next() % 7 == 0) text[next() % text.size()] = alphabet[next() % alphabet.size()];
    }
    bool ok = false;
    ASSERT_TRUE(ReadsAsTheStatesRead(text, ok));
    accepted += ok ? 1 : 0;
  }
  EXPECT_GT(accepted, 100000) << "most shaped texts are numbers";
}

TEST(TextToReal, MantissasAndExponentsAtTheirLimitsReadAsTheStatesRead) {
  // Around the fifteen digits a mantissa is built in a whole number with,
  // the exponents of more than two and four digits and the range check.
  std::vector<std::string> mantissas = {
      "0", "1", "5.", ".5", "000123", "0.00001", "123.45", "9.99999999999999", "99999999999999.9"};
  for (std::size_t length = 13; length <= 18; ++length) {
    std::string digits;
    for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('1' + i * 7 % 9);
    mantissas.push_back(digits);
    mantissas.push_back("0." + digits);
    mantissas.push_back(digits.substr(0, 3) + "." + digits.substr(3));
    mantissas.push_back("0000" + digits.substr(0, length - 4));
  }
  std::vector<std::string> exponents = {"",     "E0",   "e5",    "E+09",   "E-17",    "E99",
                                        "E-99", "E100", "E0001", "E00001", "E-000001"};
  for (int e = 280; e <= 316; ++e) {
    for (const char* sign : {"E", "E-", "e+"}) {
      exponents.push_back(sign + std::to_string(e));
      exponents.push_back(sign + ("0" + std::to_string(e)));
    }
  }
  for (const std::string& mantissa : mantissas) {
    for (const std::string& exponent : exponents) {
      for (const char* sign : {"", "-", " +"}) {
        for (const char* after : {"", " 9", "\t", "x"}) {
          bool ok = false;
          ASSERT_TRUE(ReadsAsTheStatesRead(sign + mantissa + exponent + after, ok));
        }
      }
    }
  }
}

TEST(TextToReal, SmallMantissasAreDividedByTenOneStepAtATime) {
  // Every mantissa and negative exponent that TextToReal finds ready-made,
  // and the first ones beyond, against the divisions made here one by one.
  for (int m = 0; m <= 2050; m = m < 130 || m >= 2040 ? m + 1 : m + 7) {
    for (int k = 1; k <= (m <= 130 ? 26 : 4); ++k) {
      volatile double expected = m;
      for (int i = 0; i < k; ++i) expected = expected / 10.0;
      for (const std::string& text : {std::to_string(m) + "E-" + std::to_string(k),
                                      " " + std::to_string(m / 10) + "." +
                                          std::to_string(m % 10) + "E-" + std::to_string(k - 1)}) {
        double x = -1.0;
        bool ok = false;
        TextToReal(text, x, ok);
        EXPECT_TRUE(ok) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(double{expected}))
            << text;
      }
    }
  }
}

TEST(TextToReal, AMantissaBeyondTheRangeOfADoubleIsNoNumber) {
  double x = -1.0;
  bool ok = true;
  TextToReal("1" + std::string(309, '0'), x, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(x, 0.0);
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

TEST(RealToText, DigitByDigitWithTheProgramsRounding) {
  const double lowerLimit = FromBits(0x2B617F7D4ED8C33D);
  struct Case {
    double x;
    std::int16_t digits;
    std::uint16_t width;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {0.25, 1, 3, 5, "0.3~"},  // a half goes up
      {1.0, 3, 5, 5, "1.000"},
      {0.0, 3, 5, 5, "0.000"},
      {123.0, -3, 0, 12, "1.230E+02~"},
      {1.2e-4, -2, 10, 12, "  1.20E-04~"},
      {12.5, 0, 4, 5, "  13~"},
      {12.49, 0, 0, 5, "12~"},
      {2.675, 2, 0, 10, "2.68~"},  // stored just below 2.675; the factor lifts it
      {-1.5, 1, 6, 6, "  -1.5"},
      {-0.5, 3, 6, 6, "-0.500"},
      {-1.2e-4, -2, 0, 12, "-1.20E-04~"},
      {9.9996, -3, 0, 12, "1.000E+01~"},  // rounding carries into the exponent
      {6.02e23, -2, 8, 512, "6.02E+23~"},
      {299.95, 1, 5, 512, "300.0~"},
      {0.0, -2, 8, 512, "0.00E+00~"},
      {1.0, 1, 10, 4, " 1.0"},  // width lowered to the capacity
      // Below the lower limit a value is 0; above the upper one it is clamped.
      {lowerLimit, -3, 0, 12, "1.000E-99~"},
      {lowerLimit * 0.999999, 3, 0, 12, "0.000~"},
      {lowerLimit * 0.999999, -3, 0, 12, "0.000E+00~"},
      {1e300, -3, 0, 12, "1.000E+99~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s(c.capacity, '#');
    bool ok = false;
    RealToText(c.x, c.digits, c.width, s, ok);
    EXPECT_TRUE(ok) << c.x << " digits " << c.digits;
    EXPECT_EQ(Dump(s), c.expected) << c.x << " digits " << c.digits << " width " << c.width;
    // The text as a view: the same characters.
    std::vector<char> other(c.capacity, '#');
    EXPECT_EQ(RealText(c.x, c.digits, c.width, other), View(s)) << c.x;
  }
}

TEST(RealToText, FailsWithAnEmptyArray) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    std::int16_t digits;
    std::size_t capacity;
  } cases[] = {
      {9.99, 1, 3},  // rounded to 10.0, four characters
      {-0.5, 3, 5},  // the sign makes six
      {1.0, 3, 4},
      {1.0, -3, 8},  // the exponent part needs four more
      {std::nan(""), 1, 12},
      {inf, 1, 12},
      {-inf, -2, 12},
      {std::numeric_limits<double>::denorm_min(), 1, 12},
      {1e300, 1, 99},  // one hundred integer digits
      // Written with this many decimals the lower limit keeps an exponent of
      // -100, which two exponent digits cannot hold.
      {FromBits(0x2B617F7D4ED8C33D), -16, 40},
  };
  for (const Case& c : cases) {
    std::vector<char> s(c.capacity, '#');
    bool ok = true;
    RealToText(c.x, c.digits, 0, s, ok);
    EXPECT_FALSE(ok) << c.x << " digits " << c.digits;
    EXPECT_EQ(RealText(c.x, c.digits, 0, s), "") << c.x;
    EXPECT_EQ(s, std::vector<char>(c.capacity, '\0')) << c.x << " digits " << c.digits;
  }
}

}  // namespace
}  // namespace dravolin
