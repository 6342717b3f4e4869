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
    }
  }
}

TEST(AppendEscapedTest, RunsOfSpecialsAmongOtherCharacters) {
  // Random texts of every length up to 80, half their characters special,
  // against the replacements of one character at a time.
  const std::string alphabet = "^%<\"_|&>$ab #\\{";
  std::uint32_t state = 5;
  for (int round = 0; round < 2000; ++round) {
    std::string text(static_cast<std::size_t>(round % 81), ' ');
    for (char& ch : text) {
      state = state * 1103515245U + 12345U;
      ch = alphabet[(state >> 16) % alphabet.size()];
    }
    RowText expected;
    for (char ch : text) AppendEscaped(1, std::string_view(&ch, 1), expected);
    RowText row;
    row.Append("x");
    AppendEscaped(1, text, row);
    EXPECT_EQ(row.view(), "x" + std::string(expected.view())) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace dravolin
