// The command line: the argument list taken as it is, or the typed line
// split into its three parameters.
#include "support/command_line.h"

#include <string>
#include <string_view>

#include "support/text_utilities.h"

namespace dravolin {
namespace {

// Blanks and every control code count as white space at the ends of a line.
bool IsWhite(char ch) { return static_cast<unsigned char>(ch) <= 32; }

// The word that starts at or after pos, separators in front skipped; pos
// moves to the character after it. Quotes group and are dropped.
std::string NextWord(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsWordSeparator(line[pos])) ++pos;
  std::string word;
  bool quoted = false;
  for (; pos < line.size(); ++pos) {
    const char ch = line[pos];
    if (ch == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && IsWordSeparator(ch)) break;
    word += ch;
  }
  return word;
}

// The rest of the line from pos as the last parameter: the separators in
// front dropped, those inside kept, the quotes dropped.
std::string RestOfLine(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsWordSeparator(line[pos])) ++pos;
  std::string rest;
  for (; pos < line.size(); ++pos) {
    if (line[pos] != '"') rest += line[pos];
  }
  return rest;
}

CommandParameters SplitTypedLine(std::string_view line) {
  std::size_t first = 0;
  while (first < line.size() && IsWhite(line[first])) ++first;
  std::size_t end = line.size();
  while (end > first && IsWhite(line[end - 1])) --end;
  line = line.substr(first, end - first);

  CommandParameters parameters;
  std::size_t pos = 0;
  parameters.names[0] = NextWord(line, pos);
  parameters.names[1] = NextWord(line, pos);
  parameters.names[2] = RestOfLine(line, pos);
  parameters.help = parameters.names[0] == "?";
  parameters.configGiven = parameters.names[0].size() >= 2;
  return parameters;
}

CommandParameters TakeArguments(std::span<const std::string> arguments) {
  CommandParameters parameters;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i < parameters.names.size()) {
      parameters.names[i] = arguments[i];
    } else {
      parameters.surplus.push_back(arguments[i]);
    }
  }
  parameters.help = parameters.names[0] == "?" || parameters.names[0] == "/?";
  parameters.configGiven = !parameters.names[0].empty();
  return parameters;
}

}  // namespace

CommandParameters ReadCommandParameters(const CommandTail& tail) {
  if (tail.IsArgumentList()) return TakeArguments(tail.Arguments());
  return SplitTypedLine(tail.Tail());
}

}  // namespace dravolin
