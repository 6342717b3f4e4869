// The TeX escaping: every special character, insertions into a full text,
// and the fast paths against the plain one at every length.
#include "driver/tex_escape.h"

#include <gtest/gtest.h>

#include <string>

#include "support/text.h"

namespace dravolin {
namespace {

TEST(EscapeTeXTest, SpecialCharacters) {
  struct Case {
    std::uint16_t mode;
    const char* text;
    const char* escaped;
  } cases[] = {
      {0, "50%", "50\\%"},
      {1, "a & b", "a \\& b"},
      {1, "$x_1$", "\\$x\\_1\\$"},
      {1, "a<b>c", "a$<$b$>$c"},
      {1, "x^2", "x$\\uparrow$2"},
      {1, "a|b", "a$|$b"},
      {1, "\"q\"", "'q'"},
      {1, "\\{#~}", "\\{#~}"},
      {0, "<^>", "$<$$\\uparrow$$>$"},
      // Only the TeX modes escape.
      {2, "50% a & b <|>", "50% a & b <|>"},
      {3, "\"x_y\"", "\"x_y\""},
  };
  for (const Case& c : cases) {
    Text<64> text(c.text);
    EscapeTeX(c.mode, text);
    EXPECT_EQ(text, c.escaped) << "mode " << c.mode << ": " << c.text;
  }
}

template <std::size_t N>
std::string EscapedIn(std::string_view text) {
  Text<N> work(text);
  EscapeTeX(1, work);
  return std::string(work.view());
}

TEST(EscapeTeXTest, InsertionsDropTheEndOfAFullText) {
  EXPECT_EQ(EscapedIn<6>("ab%cde"), "ab\\%cd");
  EXPECT_EQ(EscapedIn<5>("abcd<"), "abcd$");
  EXPECT_EQ(EscapedIn<4>("a_b_"), "a\\_b");
  EXPECT_EQ(EscapedIn<4>("x<yz"), "x$<$");
  EXPECT_EQ(EscapedIn<4>("^abc"), "$\\up");
}

TEST(AppendEscapedTest, EveryLengthAndEveryPlaceOfTheSpecials) {
  // The replacements one character at a time, as the rule says.
  const auto byRule = [](const std::string& text) {
    std::string out;
    for (char ch : text) {
      switch (ch) {
        case '"': out += '\''; break;
        case '$': case '%': case '&': case '_': out += '\\'; out += ch; break;
        case '<': out += "$<$"; break;
        case '>': out += "$>$"; break;
        case '|': out += "$|$"; break;
        case '^': out += "$\\uparrow$"; break;
        default: out += ch;
      }
    }
    return out;
  };
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t p = 0; p <= n; ++p) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
      if (p < n) text[p] = "^%<\"_|&>$"[p % 9];
      if (n > 0) text[(p * 7 + 3) % n] = p % 2 == 0 ? ' ' : '#';
      for (std::uint16_t mode : {1, 2}) {
        RowText row;
        row.Append("before|");
        AppendEscaped(mode, text, row);
        EXPECT_EQ(row.view(), "before|" + (mode == 1 ? byRule(text) : text))
            << "length " << n << ", special at " << p << ", mode " << mode;
      }
    }
  }
  // Every character code, in a short text and in a long one: only the
  // specials change, whatever their neighbours in the code table.
  for (int code = 0; code < 256; ++code) {
    for (std::size_t n : {5, 21}) {
      std::string text(n, 'k');
      text[n / 2] = static_cast<char>(code);
      text[n - 1] = static_cast<char>(code);
      RowText row;
      AppendEscaped(1, text, row);
      EXPECT_EQ(row.view(), byRule(text)) << "code " << code << ", length " << n;
      if (n < 16) {
        const std::string stored = text + std::string(16, 'k');
        RowText shortRow;
        AppendEscapedShort(1, std::string_view(stored).substr(0, n), shortRow);
        EXPECT_EQ(shortRow.view(), byRule(text)) << "code " << code << ", length " << n;
      }
    }
  }
}

TEST(AppendEscapedTest, ShortTextLooksAtNothingPastItsEnd) {
  // Specials in the text, and specials right behind a plain text: read, but
  // no part of the cell.
  const std::string stored = "a_b<c%d|e$f^g\"h&" "plainplainplain" + std::string(16, '|');
  for (std::size_t from : {0, 16}) {
    for (std::size_t n = 0; n < 16; ++n) {
      const std::string_view text = std::string_view(stored).substr(from, n);
      for (std::uint16_t mode : {0, 1, 3}) {
        RowText expected;
        AppendEscaped(mode, text, expected);
        RowText row;
        row.Append("x");
        AppendEscapedShort(mode, text, row);
        EXPECT_EQ(row.view(), "x" + std::string(expected.view()))
            << "from " << from << ", length " << n << ", mode " << mode;
      }
    }
  }
}

}  // namespace
}  // namespace dravolin
