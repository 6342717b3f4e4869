// The one-line messages: control bytes from the files never reach the
// terminal as they are.
#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace dravolin {
namespace {

TEST(Say, ControlBytesAreWrittenAsEscapes) {
  struct Case {
    std::string line;
    std::string written;
  } cases[] = {
      {"cannot open library file 'LIB.DBF'", "cannot open library file 'LIB.DBF'"},
      // A terminal title, a bell and a clear screen become visible text.
      {"'\x1b]0;pwned\x07\x1b[2J NOPE.DBF'", "'\\x1b]0;pwned\\x07\\x1b[2J NOPE.DBF'"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there, line\nend\r", "tab\\x09here, line\\x0aend\\x0d"},
      {"delete \x7f", "delete \\x7f"},
      // Bytes of 128 and more are letters of some code page: unchanged, and
      // a backslash of a DOS path stays one.
      {"B\xe4nder \x80\xff C:\\LIB", "B\xe4nder \x80\xff C:\\LIB"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    Say(out, c.line);
    EXPECT_EQ(out.str(), "dravolin: " + c.written + "\n") << c.written;
  }
}

TEST(Say, TheLineBeginsWithTheNameOfTheProgramThatSaysIt) {
  std::ostringstream out;
  Say(Diagnostics(out, "dravolin-signatures"), "points file 'P.CSV' is empty");
  Say(out, "cannot open library file 'L.DBF': file not found");
  EXPECT_EQ(out.str(),
            "dravolin-signatures: points file 'P.CSV' is empty\n"
            "dravolin: cannot open library file 'L.DBF': file not found\n");
}

}  // namespace
}  // namespace dravolin
