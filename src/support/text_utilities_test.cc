// The text utilities: joining, case, blanks, comments, centring, digit
// values, control marks and word splitting, cut at the receiving capacity.
#include "support/text_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/text_arrays.h"

namespace dravolin {
namespace {

using namespace std::string_view_literals;

TEST(Append, AddsWhatFits) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::string_view source, expected;
  } cases[] = {
      {"ab", 5, "cde", "abcde"},
      {"ab", 4, "cde", "abcd"},
      {"ab", 8, "", "ab~"},
      {"abc", 3, "d", "abc"},
  };
  for (const Case& c : cases) {
    std::vector<char> d = Array(c.text, c.capacity);
    Append(c.source, d);
    EXPECT_EQ(Dump(d), c.expected) << c.source << " after " << c.text;
  }
  std::vector<char> self = Array("ab", 8);
  Append(View(self), self);
  EXPECT_EQ(Dump(self), "abab~");
}

TEST(Concat3, JoinsThreeEvenWhenTheLastIsTheResult) {
  std::vector<char> r(5, '#');
  Concat3("ab", "cd", "ef", r);
  EXPECT_EQ(Dump(r), "abcde");

  std::vector<char> s = Array("xy", 8);
  Concat3(View(s), "-", View(s), s);
  EXPECT_EQ(Dump(s), "xy-xy~");
}

TEST(CharAt, OneBasedWithinTheCapacity) {
  const std::vector<char> s = Array("abc", 3);
  EXPECT_EQ(CharAt(0, s), '\0');
  EXPECT_EQ(CharAt(1, s), 'a');
  EXPECT_EQ(CharAt(3, s), 'c');
  EXPECT_EQ(CharAt(4, s), '\0');
}

TEST(CountChars, BlanksCountButControlsDoNot) {
  struct Case {
    std::string_view s;
    std::uint16_t all, upToLastNonBlank;
  } cases[] = {
      {"ab  ", 4, 2}, {" a", 2, 2}, {"a\tb", 2, 2}, {"a \t", 2, 1}, {"\x80 ", 2, 1}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountChars(true, c.s), c.all) << "'" << c.s << "'";
    EXPECT_EQ(CountChars(false, c.s), c.upToLastNonBlank) << "'" << c.s << "'";
  }
}

TEST(Contains, NeverTheEmptyText) {
  const std::vector<char> s = Array("abc", 8);
  EXPECT_TRUE(Contains("bc", s));
  EXPECT_FALSE(Contains("x", s));
  EXPECT_FALSE(Contains("", s));
}

TEST(UpperCase, OnlyTheSmallLettersWithinTheLength) {
  std::vector<char> s = Array("az09\x80\xe4{`", 16);
  UpperCase(s);
  EXPECT_EQ(Dump(s), "AZ09\x80\xe4{`~");

  std::vector<char> beyond = {'a', '\0', 'b'};
  UpperCase(beyond);
  EXPECT_EQ(beyond, (std::vector<char>{'A', '\0', 'b'}));
}

TEST(DeleteBlanks, KeepsEverythingButBlanks) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {" a b  c ", 10, "abc~"},
      {"ab c", 4, "abc~"},  // a full text gets its 0
      {"abc", 3, "abc"},
      {"\ta", 4, "\ta~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    DeleteBlanks(s);
    EXPECT_EQ(Dump(s), c.expected) << "'" << c.text << "'";
  }
}

TEST(Normalize, CutsThenDropsBlanksThenUpperCases) {
  std::vector<char> d(4, '#');
  Normalize(" s i c", d);  // cut to " s i" first
  EXPECT_EQ(Dump(d), "SI~");

  EXPECT_TRUE(SameNormalized("Ga As", "gaas"));
  EXPECT_FALSE(SameNormalized("GaAs", "GaP"));
  // Only the first 132 characters of each text take part.
  const std::string longText(132, 'x');
  EXPECT_TRUE(SameNormalized(longText + "a", longText + "b"));
  EXPECT_FALSE(SameNormalized(" " + longText, longText));
  // A text ends at its first 0; one that is the beginning of the other differs.
  EXPECT_TRUE(SameNormalized(std::string_view("In P\0xyz", 8), "INP"));
  EXPECT_FALSE(SameNormalized("GaA", "G a A s"));
  EXPECT_TRUE(SameNormalized("   ", ""));
}

TEST(ToAsciiz, EndsWithAZeroWhenShorter) {
  std::vector<char> d(5, '#');
  ToAsciiz("abc", d);
  EXPECT_EQ(Dump(d), "abc~");
  std::vector<char> full(3, '#');
  ToAsciiz("abcd", full);
  EXPECT_EQ(Dump(full), "abc");
}

TEST(TrimRight, RemovesBlanksAndControlsAtTheEnd) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {"ab \t", 8, "ab~"}, {"ab \t", 4, "ab~"},    {"  ", 4, "~"},
      {"a b", 3, "a b"},   {"a\x80", 4, "a\x80~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    TrimRight(s);
    EXPECT_EQ(Dump(s), c.expected) << "'" << c.text << "'";
  }
}

TEST(StripComment, CutsAtTheFirstAsteriskAfterABlankElseTheLast) {
  struct Case {
    std::string_view text, expected;
  } cases[] = {
      {"12   *lines", "12~"}, {"*abc", "~"},     {"a*b*c", "a*b~"}, {"a*b *c", "a*b~"},
      {"* x * y", "* x~"},    {"abc  ", "abc~"}, {"x\t*y", "x~"},  // a tab is no blank: the last
                                                                   // asterisk is taken
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, 16);
    StripComment(s);
    EXPECT_EQ(Dump(s), c.expected) << "'" << c.text << "'";
  }
}

TEST(PadLeft, RightAlignsAndPushesOffTheEnd) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::uint16_t width;
    char ch;
    std::string_view expected;
  } cases[] = {
      {"7", 8, 3, '0', "007~"},  {"12", 8, 4, ' ', "  12~"}, {"abc", 8, 2, ' ', "abc~"},
      {"ab", 4, 4, '.', "..ab"}, {"ab", 4, 5, '.', "...a"},  {"ab", 4, 9, '.', "...."},
      {"", 4, 2, '-', "--~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    PadLeft(c.width, c.ch, s);
    EXPECT_EQ(Dump(s), c.expected) << c.text << " width " << c.width;
  }
}

TEST(Center, HalvesTheFillAndKeepsTheText) {
  struct Case {
    std::string_view source;
    std::uint16_t width;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {"ab", 7, 16, "  ab   ~"},    {"   ab", 6, 16, "  ab  ~"},  // leading blanks go
      {"ab  ", 6, 16, "  ab    ~"},  // trailing ones stay but are not counted
      {"abcdef", 4, 16, "abcdef~"},  // too wide: copied, not cut to width
      {"ab", 10, 5, "    a"},        // cut at the capacity
      {"ab", 2, 16, "ab~"},
  };
  for (const Case& c : cases) {
    std::vector<char> d(c.capacity, '#');
    Center(c.width, c.source, d);
    EXPECT_EQ(Dump(d), c.expected) << "'" << c.source << "' width " << c.width;
  }

  std::vector<char> self = Array("  ab", 16);
  Center(7, View(self), self);
  EXPECT_EQ(Dump(self), "  ab   ~");

  // Each side takes at most 79 blanks.
  std::vector<char> wide(300, '#');
  Center(200, "ab", wide);
  EXPECT_EQ(View(wide), std::string(79, ' ') + "ab" + std::string(79, ' '));
}

TEST(CenterAfterFirstWord, CentresWhatFollowsTheFirstWord) {
  struct Case {
    std::string_view source;
    std::uint16_t width;
    std::string_view expected;
  } cases[] = {
      {"Fig. xy", 11, "Fig.   xy  ~"},
      {"Fig. x", 8, " Fig. x ~"},  // one character after the blank: centred whole
      {"abc", 7, "  abc  ~"},
      {"abcdefgh xy", 4, "abcdefgh xy~"},  // first word wider than width
  };
  for (const Case& c : cases) {
    std::vector<char> d(32, '#');
    CenterAfterFirstWord(c.width, c.source, d);
    EXPECT_EQ(Dump(d), c.expected) << "'" << c.source << "' width " << c.width;
  }
  std::vector<char> self = Array("Table  ab", 32);
  CenterAfterFirstWord(12, View(self), self);
  EXPECT_EQ(Dump(self), "Table   ab  ~");
}

TEST(Align, ByMode) {
  struct Case {
    std::uint16_t mode;
    std::string_view source;
    std::uint16_t width;
    std::string_view expected;
  } cases[] = {
      {0, " ab", 5, " ab~"},    {1, "ab", 5, "   ab~"},
      {2, "ab", 7, "  ab   ~"}, {3, "Table ab", 12, "Table   ab  ~"},
      {4, "ab", 5, "ab~"},
  };
  for (const Case& c : cases) {
    std::vector<char> d(16, '#');
    Align(c.mode, c.width, c.source, d);
    EXPECT_EQ(Dump(d), c.expected) << "mode " << c.mode;
  }
}

TEST(SplitWord, KeepsOrDropsTheSeparators) {
  struct Case {
    bool keep;
    std::string_view source, word, rest;
  } cases[] = {
      {true, "a b c", "a~", " b c~"},
      {false, "a b c", "a~", "b c~"},
      {true, " /a, b", "a~", ", b~"},
      {false, " /a, b", " /a~", "b~"},  // leading separators stay with the word
      {true, "abc  ", "abc~", "  ~"},
      {false, "abc  ", "abc~", "~"},
      {true, "abc", "abc~", "~"},
      {true, "a\tb;c", "a\tb~", ";c~"},  // a tab belongs to the word
      {true, " ;/, ", "~", "~"},
      {false, "", "~", "~"},
  };
  for (const Case& c : cases) {
    std::vector<char> word(8, '#');
    std::vector<char> rest(8, '#');
    SplitWord(c.keep, c.source, rest, word);
    EXPECT_EQ(Dump(word), c.word) << "'" << c.source << "' keep " << c.keep;
    EXPECT_EQ(Dump(rest), c.rest) << "'" << c.source << "' keep " << c.keep;

    // The usual call: the rest goes back into the source's own array.
    std::vector<char> line = Array(c.source, 16);
    std::vector<char> word2(8, '#');
    SplitWord(c.keep, View(line), line, word2);
    EXPECT_EQ(Dump(word2), c.word) << "in place: '" << c.source << "' keep " << c.keep;
    EXPECT_EQ(Dump(line), c.rest) << "in place: '" << c.source << "' keep " << c.keep;
  }
}

TEST(SplitWord, CutsBothResults) {
  std::vector<char> word(2, '#');
  std::vector<char> rest(3, '#');
  SplitWord(true, "abcd efgh", rest, word);
  EXPECT_EQ(Dump(word), "ab");
  EXPECT_EQ(Dump(rest), " ef");
}

TEST(NumberText, NoBlanks) {
  struct Case {
    std::int16_t v;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {-12, 8, "-12~"},     {0, 8, "0~"},      {-32768, 8, "-32768~"},
      {32767, 8, "32767~"}, {-1234, 3, "234"},  // the sign and leading digits fall off
  };
  for (const Case& c : cases) {
    std::vector<char> s(c.capacity, '#');
    NumberText(c.v, s);
    EXPECT_EQ(Dump(s), c.expected) << c.v;
  }
}

TEST(DigitValue, DigitsLettersAndTheRest) {
  struct Case {
    char ch;
    std::uint16_t expected;
  } cases[] = {
      {'0', 0},   {'7', 7},   {'a', 10},  {'f', 15},    {'Z', 35},
      {':', 254}, {'@', 254}, {' ', 255}, {'/', 255},   {'\0', 255},
      {'[', 36},  {'`', 41},  {'{', 68},  {'\x80', 73}, {'\xff', 200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigitValue(c.ch), c.expected) << "code " << int(static_cast<unsigned char>(c.ch));
  }
}

TEST(MarkControls, CaretsForControlsAndTheTrailingBlank) {
  struct Case {
    bool markTrailingBlank;
    std::string_view text;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {true, "a^b\t ", 16, "a^^b^I^|~"},
      {false, "a^b\t ", 16, "a^^b^I ~"},
      {true, "\x1b\x01x", 16, "^[^Ax~"},
      {true, "a b", 16, "a b~"},
      {false, "a\tb", 3, "a^I"},  // text pushed beyond the capacity is lost
      {true, "a ", 3, "a^|"},
      {true, "\x7f\xff", 16, "\x7f\xff~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    MarkControls(c.markTrailingBlank, s);
    EXPECT_EQ(Dump(s), c.expected) << "'" << c.text << "' mark " << c.markTrailingBlank;
  }
}

}  // namespace
}  // namespace dravolin
