// The command line as the run's three parameters: configuration, library
// and output file.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/command_tail.h"

namespace dravolin {

struct CommandParameters {
  // The configuration, library and output names, whole; empty when not given.
  std::array<std::string, 3> names;
  // The arguments after the third; a typed line has none, its third
  // parameter being the whole rest of the line.
  std::vector<std::string> surplus;
  // The first parameter asks for the help text on the screen: "?" (a typed
  // "/?" splits into "?"), or the argument "/?".
  bool help = false;
  // The first parameter names a configuration file. On a typed line a
  // name of fewer than two characters counts as missing, as it always did;
  // in an argument list only an absent or empty one does.
  bool configGiven = false;
};

// The parameters of the command line.
//
// An argument list gives each of its first three arguments whole, exactly
// as passed: blanks, "/", "," and ";" inside one are part of the name.
//
// A typed line is split as DOS split it: at blanks, "/", "," and ";", the
// first word the configuration, the second the library, and the rest of the
// line, without the separators in front of it, the output. A stretch in
// double quotes belongs to its word, separators and all, and the quotes
// themselves are dropped (no DOS name holds one). White space and control
// codes at both ends of the line do not count.
CommandParameters ReadCommandParameters(const CommandTail& tail);

}  // namespace dravolin
