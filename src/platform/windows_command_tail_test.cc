// Tests of the command tail taken from a Windows command line.
#include "platform/windows_command_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace dravolin {
namespace {

TEST(WindowsCommandTailTest, TextAfterTheProgramNameAsTyped) {
  struct Case {
    std::string commandLine;
    std::string tail;
  } cases[] = {
      {"dravolin", ""},
      {"dravolin ", " "},
      {"dravolin a.con,b.dbf;c.tex", " a.con,b.dbf;c.tex"},
      {"dravolin.exe   \"a b\"  c", "   \"a b\"  c"},
      {"dravolin\tRUN.CON", "\tRUN.CON"},
      // A quoted name ends at its closing quote, blanks inside it and all.
      {"\"C:\\Program Files\\Dravolin\\dravolin.exe\" RUN.CON", " RUN.CON"},
      {"\"C:\\Dravolin\\dravolin.exe\"RUN.CON", "RUN.CON"},
      {"\"C:\\unclosed name RUN.CON", ""},
      {"C:\\DRAVOLIN\\DRAVOLIN.EXE ?", " ?"},
      // Whole, however long: a name may be as long as Windows takes.
      {"dravolin " + std::string(90, 'x'), " " + std::string(90, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TailOfCommandLine(c.commandLine), c.tail) << c.commandLine;
  }
}

}  // namespace
}  // namespace dravolin
