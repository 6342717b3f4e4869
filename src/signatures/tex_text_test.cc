// Library texts in the LaTeX document print as they stand.
#include "signatures/tex_text.h"

#include <gtest/gtest.h>

namespace dravolin {
namespace {

TEST(TeXTextTest, EverySpecialCharacterIsEscaped) {
  struct Case {
    std::string_view text;
    std::string_view tex;
  } cases[] = {
      {"GaAs 1-001", "GaAs 1-001"},
      {"a_b&c#d$e%f", "a\\_b\\&c\\#d\\$e\\%f"},
      {"{x}\\y", "\\{x\\}\\textbackslash{}y"},
      {"^~", "\\^{}\\~{}"},
      {"<5|>", "$<$5$|$$>$"},
      {std::string_view("\t\x01\xe9", 3), "   "},
  };
  for (const Case& c : cases) EXPECT_EQ(TeXText(c.text), c.tex) << c.text;
}

}  // namespace
}  // namespace dravolin
