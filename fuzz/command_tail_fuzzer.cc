// Fuzzes the command line: a typed line split into the three parameters and
// an argument list taken as it is. A typed line never yields a surplus or a
// name that holds a quote; a name begins with a separator only where quotes
// held it, and the names typed again, each in quotes, come back unchanged.
// The first three arguments of a list come back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/command_tail.h"
#include "support/command_line.h"
#include "support/text_utilities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);

  // Arguments split at 0xFF bytes, as a shell would hand them over.
  std::vector<std::string> words;
  while (!input.Rest().empty() && words.size() < 16) words.emplace_back(input.Part());
  const CommandParameters listed = ReadCommandParameters(FixedCommandTail(words));
  for (std::size_t i = 0; i < 3; ++i) {
    FUZZ_CHECK(listed.names[i] == (i < words.size() ? words[i] : std::string()));
  }
  FUZZ_CHECK(listed.surplus.size() == (words.size() > 3 ? words.size() - 3 : 0));
  FUZZ_CHECK(listed.configGiven == !listed.names[0].empty());

  // The whole input as a typed line; a command line never holds a 0.
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::erase(raw, '\0');
  const CommandParameters typed = ReadCommandParameters(FixedCommandTail(raw));
  FUZZ_CHECK(typed.surplus.empty());
  const bool quotes = raw.find('"') != std::string::npos;
  std::string retyped;
  for (const std::string& name : typed.names) {
    FUZZ_CHECK(name.find('"') == std::string::npos);
    FUZZ_CHECK(name.size() <= raw.size());
    FUZZ_CHECK(quotes || name.empty() || !IsWordSeparator(name.front()));
    retyped += " \"" + name + '"';
  }
  FUZZ_CHECK(!typed.help || typed.names[0] == "?");
  FUZZ_CHECK(ReadCommandParameters(FixedCommandTail(retyped)).names == typed.names);
  return 0;
}
