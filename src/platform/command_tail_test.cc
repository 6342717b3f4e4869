// Tests of the command tail rebuilt from the arguments.
#include "platform/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin {
namespace {

TEST(CommandTailTest, ArgumentsJoinedBehindABlank) {
  const std::string long79(79, 'x');
  struct Case {
    std::vector<std::string> arguments;  // after the program name
    std::string tail;
  } cases[] = {
      {{}, ""},
      {{"?"}, " ?"},
      {{"a.con", "lib.dbf", "out.tex"}, " a.con lib.dbf out.tex"},
      // An argument keeps its own blanks; an empty one still gets its blank.
      {{"my file", "", "x"}, " my file  x"},
      // Nothing is cut: the command line has to see what its 80 characters leave out.
      {{long79}, " " + long79},
      {{long79, "y"}, " " + long79 + " y"},
      {{"a", long79}, " a " + long79},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"dravolin"};
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    const std::string tail = TailFromArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(tail, c.tail) << c.arguments.size() << " arguments";
  }
}

}  // namespace
}  // namespace dravolin
