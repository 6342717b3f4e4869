// Tests of the command line: the argument list and the typed line as the
// run's three parameters.
#include "support/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravolin {
namespace {

// The parameters as one compact text: names in brackets, then the marks.
std::string Shown(const CommandParameters& p) {
  std::string text = "[" + p.names[0] + "][" + p.names[1] + "][" + p.names[2] + "]";
  for (const std::string& extra : p.surplus) text += " +[" + extra + "]";
  if (p.help) text += " help";
  if (!p.configGiven) text += " default";
  return text;
}

TEST(CommandLineTest, ArgumentListGivesEachArgumentWhole) {
  struct Case {
    std::vector<std::string> arguments;
    std::string parameters;
  } cases[] = {
      {{}, "[][][] default"},
      {{""}, "[][][] default"},
      // One character is a name like any other.
      {{"B"}, "[B][][]"},
      {{"."}, "[.][][]"},
      // Paths as the shell passes them: "/" is a directory, blanks, commas
      // and semicolons are part of the name.
      {{"./B.CON"}, "[./B.CON][][]"},
      {{"/data/B.CON"}, "[/data/B.CON][][]"},
      {{"../err/B.CON", "MY.DBF"}, "[../err/B.CON][MY.DBF][]"},
      {{"B.CON", "MY.DBF", "/home/u/OUT.TEX"}, "[B.CON][MY.DBF][/home/u/OUT.TEX]"},
      {{"dir with space/B.CON"}, "[dir with space/B.CON][][]"},
      {{"a,b;c.CON"}, "[a,b;c.CON][][]"},
      {{"", "LIB.DBF", ""}, "[][LIB.DBF][] default"},
      // Beyond the third: refused by the run.
      {{"A", "B", "C", "D"}, "[A][B][C] +[D]"},
      {{"A", "B", "C", "D", "E"}, "[A][B][C] +[D] +[E]"},
      // The help text, asked for either way.
      {{"?"}, "[?][][] help"},
      {{"/?"}, "[/?][][] help"},
      {{"-?"}, "[-?][][]"},
      {{"??"}, "[??][][]"},
  };
  for (const Case& c : cases) {
    std::string shown = Shown(ReadCommandParameters(FixedCommandTail(c.arguments)));
    EXPECT_EQ(shown, c.parameters) << c.arguments.size() << " arguments";
  }
}

TEST(CommandLineTest, TypedLineIsSplitAsDosSplitIt) {
  const std::string long250(250, 'x');
  struct Case {
    std::string tail;
    std::string parameters;
  } cases[] = {
      {"", "[][][] default"},
      {" \t\x01 ", "[][][] default"},
      {" ?", "[?][][] help default"},
      {" /?", "[?][][] help default"},
      {" a.con", "[a.con][][]"},
      // A one-character first name counts as missing.
      {" a", "[a][][] default"},
      {" a.con   lib.dbf  ", "[a.con][lib.dbf][]"},
      // The third parameter is the rest of the line without the separators in front.
      {" a b c", "[a][b][c] default"},
      {" aa b c d", "[aa][b][c d]"},
      {" aa  b   c    d", "[aa][b][c    d]"},
      // "/", "," and ";" separate like blanks, except inside the rest.
      {" aa/b/c", "[aa][b][c]"},
      {" aa,b;c,d", "[aa][b][c,d]"},
      {" ;aa, b", "[aa][b][]"},
      {" aa b ,", "[aa][b][]"},
      // A tab belongs to a word; codes above 127 are no white space.
      {" a\tb c", "[a\tb][c][]"},
      {" \x84\xff ", "[\x84\xff][][]"},
      {" / , ;", "[][][] default"},
      // A stretch in double quotes is one word, without its quotes.
      {" \"C:\\My data\\B.CON\"", "[C:\\My data\\B.CON][][]"},
      {" \"C:\\My data\"\\B.CON LIB.DBF", "[C:\\My data\\B.CON][LIB.DBF][]"},
      {" A.CON \"my lib,1.dbf\" \"C:\\My out\\X.TEX\"", "[A.CON][my lib,1.dbf][C:\\My out\\X.TEX]"},
      {" \"\" LIB.DBF", "[][LIB.DBF][] default"},
      {" \"?\"", "[?][][] help default"},
      // A quote left open runs to the end of the line.
      {" \"a b c", "[a b c][][]"},
      // However long: a name may be as long as the system takes.
      {" " + long250 + " y", "[" + long250 + "][y][]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(ReadCommandParameters(FixedCommandTail(c.tail))), c.parameters)
        << "tail \"" << c.tail << "\"";
  }
}

}  // namespace
}  // namespace dravolin
