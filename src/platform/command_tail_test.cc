// Tests of the argument list after the program name.
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin {
namespace {

TEST(CommandTailTest, ArgumentsAfterTheProgramNameEachWhole) {
  const std::string long4095(4095, 'x');
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"?"},
      {"a.con", "lib.dbf", "out.tex"},
      // Blanks, separators and empty arguments are kept as passed.
      {"my file", "", "a/b,c;d"},
      {long4095, "y"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    std::vector<const char*> argv = {"dravolin"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    EXPECT_EQ(ArgumentsAfterProgram(static_cast<int>(argv.size()), argv.data()), arguments)
        << arguments.size() << " arguments";
  }
}

}  // namespace
}  // namespace dravolin
