// The text primitives: cutting at the receiving capacity, the 0 after a
// shorter text, and results written into one of their own inputs.
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/text_arrays.h"

namespace dravolin {
namespace {

using namespace std::string_view_literals;

// Arrays of every size up to 20, with a 0 at every place or none, and
// characters above 127 around it: the length is the characters before the
// first 0, for the word-at-a-time look of the short arrays as for the rest.
TEST(TextLength, EndsAtTheFirstZero) {
  for (std::size_t size = 0; size <= 20; ++size) {
    for (std::size_t zero = 0; zero <= size; ++zero) {
      for (char other : {'a', '\x80', '\xFF', '\x01'}) {
        std::vector<char> s(size, other);
        if (zero < size) s[zero] = '\0';
        // A second 0 after the first changes nothing.
        if (zero + 3 < size) s[zero + 3] = '\0';
        EXPECT_EQ(TextLength(s), zero) << size << " " << zero << " " << int{other};
        EXPECT_EQ(TextView(std::string_view(s.data(), s.size())).size(), zero);
      }
    }
  }
  static_assert(TextLength(std::string_view("ab\0cdefgh", 10)) == 2);
}

TEST(StrAssign, CutsToCapacityAndTerminatesWhenShorter) {
  struct Case {
    std::string_view source;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {"abcdefghij", 5, "abcde"},  // fills the array: no 0
      {"abcde", 5, "abcde"},      {"ab", 5, "ab~"}, {"", 3, "~"},
      {"ab\0cd"sv, 5, "ab~"},  // an input ends at its first 0
  };
  for (const Case& c : cases) {
    std::vector<char> d(c.capacity, '#');
    StrAssign(c.source, d);
    EXPECT_EQ(Dump(d), c.expected) << "source " << c.source << " capacity " << c.capacity;
  }
  EXPECT_EQ(StrLength("ab\0cd"sv), 2);
}

TEST(StrAssign, FromALaterPartOfItself) {
  std::vector<char> s = Array("abcdef", 8);
  StrAssign(View(s).substr(2), s);
  EXPECT_EQ(Dump(s), "cdef~");
}

TEST(StrInsert, InsertsCutsAndLowersThePosition) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::string_view sub;
    std::uint16_t at;
    std::string_view expected;
  } cases[] = {
      {"abc", 8, "XY", 10, "abcXY~"},  // the position is lowered to the length
      {"abc", 8, "XY", 1, "aXYbc~"},  {"abc", 8, "XY", 0, "XYabc~"},
      {"abc", 5, "XY", 0, "XYabc"},  // fills the array exactly
      {"abc", 4, "XY", 1, "aXYb"},   // the end is pushed off
      {"abc", 3, "XYZW", 0, "XYZ"},  // so is the inserted text
      {"abc", 3, "XY", 3, "abc"},    // a full text gains nothing at its end
      {"abc", 8, "", 1, "abc~"},
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    StrInsert(c.sub, s, c.at);
    EXPECT_EQ(Dump(s), c.expected) << c.sub << " into " << c.text << " at " << c.at;
  }
}

TEST(StrInsert, ATextIntoItself) {
  std::vector<char> s = Array("abc", 8);
  StrInsert(View(s), s, 1);
  EXPECT_EQ(Dump(s), "aabcbc~");

  std::vector<char> cut = Array("abc", 5);
  StrInsert(View(cut), cut, 1);
  EXPECT_EQ(Dump(cut), "aabcb");

  std::vector<char> tail = Array("abc", 8);
  StrInsert(View(tail).substr(1), tail, 0);
  EXPECT_EQ(Dump(tail), "bcabc~");
}

TEST(StrDelete, RemovesUpToTheEnd) {
  struct Case {
    std::string_view text;
    std::size_t capacity;
    std::uint16_t at, n;
    std::string_view expected;
  } cases[] = {
      {"abc", 8, 1, 5, "a~"},                                      // fewer remain than asked for
      {"abcdef", 8, 1, 2, "adef~"}, {"abcdef", 6, 4, 2, "abcd~"},  // a full text gets its 0
      {"abc", 8, 0, 3, "~"},        {"abc", 8, 0, 0, "abc~"},
      {"abc", 8, 3, 1, "abc~"},  // at the length: nothing
  };
  for (const Case& c : cases) {
    std::vector<char> s = Array(c.text, c.capacity);
    StrDelete(s, c.at, c.n);
    EXPECT_EQ(Dump(s), c.expected) << c.text << " at " << c.at << " n " << c.n;
  }
}

TEST(StrPos, FindsTheFirstMatchWithinTheLength) {
  struct Case {
    std::string_view sub;
    std::vector<char> s;
    std::uint16_t expected;
  } cases[] = {
      {"bc", Array("abcbc", 8), 1}, {"de", Array("abcde", 5), 3},  // a full array
      {"x", Array("abc", 8), 8},                                   // not found: the capacity
      {"", Array("abc", 8), 8},                                    // the empty text is never found
      {"abcd", Array("abc", 8), 8}, {"bc", {'a', 'b', '\0', 'c'}, 4},  // nothing after the 0 counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrPos(c.sub, c.s), c.expected) << c.sub << " in " << Dump(c.s);
  }
}

TEST(StrCopy, TakesAPartCutToBothEnds) {
  struct Case {
    std::string_view s;
    std::uint16_t at, n;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {"abcdef", 1, 3, 8, "bcd~"}, {"abcdef", 4, 10, 8, "ef~"},
      {"abcdef", 0, 6, 4, "abcd"}, {"abc", 3, 1, 8, "~"},  // from the length on: empty
      {"abc", 9, 1, 8, "~"},
  };
  for (const Case& c : cases) {
    std::vector<char> r(c.capacity, '#');
    StrCopy(c.s, c.at, c.n, r);
    EXPECT_EQ(Dump(r), c.expected) << c.s << " at " << c.at << " n " << c.n;
  }
  std::vector<char> s = Array("abcdef", 8);
  StrCopy(View(s), 2, 3, s);
  EXPECT_EQ(Dump(s), "cde~");
}

TEST(StrConcat, JoinsAndCuts) {
  struct Case {
    std::string_view a, b;
    std::size_t capacity;
    std::string_view expected;
  } cases[] = {
      {"ab", "cd", 8, "abcd~"},
      {"abc", "def", 4, "abcd"},
      {"abcdef", "gh", 4, "abcd"},
      {"", "", 3, "~"},
      // An empty input may be a view of no memory at all.
      {"ab", std::string_view(), 8, "ab~"},
      {std::string_view(), "cd", 8, "cd~"},
  };
  for (const Case& c : cases) {
    std::vector<char> r(c.capacity, '#');
    StrConcat(c.a, c.b, r);
    EXPECT_EQ(Dump(r), c.expected) << c.a << " + " << c.b;
  }
}

TEST(StrConcat, IntoOneOfItsInputs) {
  std::vector<char> append = Array("ab", 8);
  StrConcat(View(append), "xy", append);
  EXPECT_EQ(Dump(append), "abxy~");

  std::vector<char> prepend = Array("ab", 8);
  StrConcat("xyz", View(prepend), prepend);
  EXPECT_EQ(Dump(prepend), "xyzab~");

  std::vector<char> twice = Array("abc", 5);
  StrConcat(View(twice), View(twice), twice);
  EXPECT_EQ(Dump(twice), "abcab");

  // Each part lies where the other goes.
  std::vector<char> swap = Array("abcdef", 8);
  StrConcat(View(swap).substr(3), View(swap).substr(0, 3), swap);
  EXPECT_EQ(Dump(swap), "defabc~");
}

TEST(StrCompare, OrdersByUnsignedCodesThenLength) {
  struct Case {
    std::string_view a, b;
    int expected;
  } cases[] = {
      {"ab", "abc", -1}, {"b", "abc", 1},  {"abc", "abc", 0},  {"", "", 0},
      {"a", "", 1},      {"\x80", "a", 1}, {"a\0x"sv, "a", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace dravolin
