// Tests of the command line: the tidied tail and its parameter slots.
#include "support/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace dravolin {
namespace {

TEST(CommandLineTest, GetCommandLineTidiesTheTail) {
  const std::string eighty(80, 'x');
  struct Case {
    std::string tail;
    std::string line;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\x01 ", ""},
      {"a", "a"},
      {" a", " a"},
      // All leading white space becomes one blank; trailing white space goes.
      {" \t  a  b \t\r", " a  b"},
      {"\x01\x1f"
       "a",
       " a"},
      // Codes above 127 are not white space.
      {" \x84\xff ", " \x84\xff"},
      // Only the first 80 characters of the tail count.
      {eighty + "yz", eighty},
      {" " + std::string(78, 'x') + " yz", " " + std::string(78, 'x')},
  };
  for (const Case& c : cases) {
    Text<80> line("junk");
    GetCommandLine(FixedCommandTail(c.tail), line);
    EXPECT_EQ(std::string(line.view()), c.line) << "tail \"" << c.tail << "\"";
  }
  // A shorter receiving array cuts the line.
  Text<4> shortLine;
  GetCommandLine(FixedCommandTail(" abcdef"), shortLine);
  EXPECT_EQ(std::string(shortLine.view()), " abc");
}

TEST(CommandLineTest, GetParametersFillsThreeSlots) {
  struct Case {
    std::string tail;
    std::uint16_t count;
    std::string slot0, slot1, slot2;
  } cases[] = {
      {"", 0, "", "", ""},
      {"  ", 0, "", "", ""},
      {" ?", 1, "?", "", ""},
      {" /?", 1, "?", "", ""},
      {" a.con", 1, "a.con", "", ""},
      {" a.con   lib.dbf  ", 2, "a.con", "lib.dbf", ""},
      {" a b c", 3, "a", "b", " c"},
      {" a b c d", 3, "a", "b", " c d"},
      {" a  b   c    d", 3, "a", "b", "   c    d"},
      // "/", "," and ";" separate like blanks, but the last slot keeps them.
      {" a/b/c", 3, "a", "b", "/c"},
      {" a,b;c,d", 3, "a", "b", ";c,d"},
      {" ;a, b", 2, "a", "b", ""},
      // A tab belongs to a word.
      {" a\tb c", 2, "a\tb", "c", ""},
      // Only separators: no word at all.
      {" / , ;", 0, "", "", ""},
      {"///", 0, "", "", ""},
      // A run of separators after two words still fills the last slot.
      {" a b ,", 3, "a", "b", " ,"},
  };
  for (const Case& c : cases) {
    std::array<ParameterSlot, 3> slots = {ParameterSlot("x"), ParameterSlot("y"),
                                          ParameterSlot("z")};
    std::uint16_t count = 99;
    GetParameters(FixedCommandTail(c.tail), true, count, slots);
    EXPECT_EQ(count, c.count) << "tail \"" << c.tail << "\"";
    EXPECT_EQ(std::string(slots[0].view()), c.slot0) << "tail \"" << c.tail << "\"";
    EXPECT_EQ(std::string(slots[1].view()), c.slot1) << "tail \"" << c.tail << "\"";
    EXPECT_EQ(std::string(slots[2].view()), c.slot2) << "tail \"" << c.tail << "\"";
  }
}

TEST(CommandLineTest, GetParametersWithoutKeptSeparatorsAndOtherSlotCounts) {
  // Dropping separators: the first word keeps the blank in front of it, and
  // each rest starts at its next word, so the "/" is lost.
  std::array<ParameterSlot, 3> three;
  std::uint16_t count = 0;
  GetParameters(FixedCommandTail(" a /b c d"), false, count, three);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(three[0].view()), " a");
  EXPECT_EQ(std::string(three[1].view()), "b");
  EXPECT_EQ(std::string(three[2].view()), "c d");

  // One slot takes the whole line, leading blank included.
  std::array<ParameterSlot, 1> one;
  GetParameters(FixedCommandTail(" a b"), true, count, one);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(std::string(one[0].view()), " a b");

  // No slots: nothing to fill.
  GetParameters(FixedCommandTail(" a b"), true, count, std::span<ParameterSlot>());
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace dravolin
