// The word operations: 32-bit arithmetic on word pairs, bits and bytes.
#include "support/words.h"

#include <gtest/gtest.h>

#include <span>

#include "platform/run_time.h"

namespace dravolin {
namespace {

TEST(WordOperationsTest, LongArithmetic) {
  struct Case {
    std::uint16_t a, b;
    std::uint32_t product;
  } products[] = {
      {1000, 66, 1 * 65536 + 464},    {0, 66, 0},
      {65535, 66, 65535u * 66},       {66, 65535, 66u * 65535},
      {65535, 65535, 65535u * 65535}, {3, 1, 3},
  };
  for (const Case& c : products) {
    std::uint16_t low = 7;
    std::uint16_t high = 7;
    MulLong(c.a, c.b, low, high);
    EXPECT_EQ(high * 65536u + low, c.product) << c.a << " x " << c.b;
  }
  std::uint16_t zeroLow = 0;
  std::uint16_t zeroHigh = 0;
  EXPECT_THROW(MulLong(5, 0, zeroLow, zeroHigh), RunTimeStop);

  std::uint16_t low = 65535;
  std::uint16_t high = 0;
  AddLong(1, low, high);
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  AddLong(65535, low, high);
  EXPECT_EQ(low, 65535);
  EXPECT_EQ(high, 1);
}

TEST(WordOperationsTest, BitsAndBytes) {
  std::uint16_t w = 0;
  SetBit(w, 0);
  SetBit(w, 15);
  EXPECT_EQ(w, 0x8001);
  EXPECT_TRUE(TestBit(w, 15));
  EXPECT_FALSE(TestBit(w, 14));
  EXPECT_FALSE(TestBit(0xFFFF, 16));
  ClearBit(w, 0);
  EXPECT_EQ(w, 0x8000);
  EXPECT_EQ(LowByte(0x1234), 0x34);
  EXPECT_EQ(HighByte(0x1234), 0x12);
  EXPECT_EQ(ByteToChar(0x141), 'A');
  EXPECT_EQ(AndWords(0x0FF0, 0x3C3C), 0x0C30);

  std::uint16_t words[4] = {1, 2, 3, 4};
  FillWords(std::span(words).subspan(1, 2), 9);
  EXPECT_EQ(words[0] * 1000 + words[1] * 100 + words[2] * 10 + words[3], 1994);

  // An upward copy onto an overlapping later place repeats the first bytes.
  char bytes[] = "abcdef";
  MoveBytes(bytes, bytes + 2, 4);
  EXPECT_STREQ(bytes, "ababab");
}

}  // namespace
}  // namespace dravolin
