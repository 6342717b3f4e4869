// --help and --version.
#include "driver/gnu_options.h"

#include <string>
#include <string_view>

#include "driver/help_text.h"
#include "support/command_line.h"
#include "support/licence.h"

namespace dravolin {

// Compares the whole first parameter, case included, with the two option names and writes the
// matching answer to out; without a match it writes nothing and returns false, so the caller knows
// the run should go on.
bool AnswerGnuOption(const CommandTail& tail, std::ostream& out) {
  // Blanks before the parameter are dropped by the split, so "   --help" still matches.
  const std::string first = ReadCommandParameters(tail).names[0];
  if (first == "--help") {
    out << "Usage: dravolin [CONFIG [LIBRARY [OUTPUT]]]\n"
           "       dravolin ?          the help text on the screen\n"
           "       dravolin --help     this text\n"
           "       dravolin --version  the version\n"
           "\n";
    for (std::string_view line : kHelpLines) out << line << '\n';
    return true;
  }
  if (first == "--version") {
    out << "dravolin " << kVersion << '\n'
        << "A port of the DOS program of 06.05.1997: the same files, the same screen, the same "
           "bytes out.\n"
        << kLicenceLines;
    return true;
  }
  return false;
}

}  // namespace dravolin
