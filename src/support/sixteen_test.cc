// The vector helpers: the mask of what was found, on every machine alike,
// and the trimmed length it gives.
#include "support/sixteen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace dravolin {
namespace {

TEST(SixteenTest, TheMaskIsTheSameOnEveryMachine) {
  // The vector instruction and the portable arithmetic give the same bits,
  // the first character's lowest.
  using sixteen::Sixteen;
  std::uint32_t state = 3;
  for (int round = 0; round < 1000; ++round) {
    Sixteen found;
    unsigned expected = 0;
    for (int i = 0; i < 16; ++i) {
      state = state * 1103515245U + 12345U;
      const bool set = ((state >> 16) & 3) == 0 || round == i;
      found[i] = static_cast<signed char>(set ? -1 : 0);
      if (set) expected |= 1u << i;
    }
    EXPECT_EQ(sixteen::Mask(found), expected) << round;
    EXPECT_EQ(sixteen::PortableMask(found), expected) << round;
  }
}

TEST(SixteenTest, TrimmedLengthIsThatOfTheLastCharacterAboveABlank) {
  struct Case {
    std::string text;  // blanks follow it up to sixteen characters
    std::size_t n;     // of which the text is the first n
    std::size_t trimmed;
  } cases[] = {
      {"abc", 16, 3},
      {"", 16, 0},
      {std::string("a \t\x01\x1f") + "     !", 16, 11},
      {"\x80", 16, 1},
      {"ab  cd\xff", 16, 7},
      {"ab  cdXXXXXXXXXX", 6, 6},
      {"ab  XXXXXXXXXXXX", 4, 2},
      {"XXXXXXXXXXXXXXXX", 0, 0},
      {"XXXXXXXXXXXXXXX!", 16, 16},
  };
  for (Case c : cases) {
    c.text.resize(16, ' ');
    const unsigned above = sixteen::AboveBlank(sixteen::Load(c.text.data())) & sixteen::First(c.n);
    EXPECT_EQ(sixteen::TrimmedLength(above), c.trimmed) << "'" << c.text << "' " << c.n;
  }
}

}  // namespace
}  // namespace dravolin
