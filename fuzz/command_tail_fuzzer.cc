// Fuzzes the command tail: the tail rebuilt from arguments and the split
// into parameters. The rebuilt tail holds every argument, the tidied line at
// most 80 characters without white space at its end, no more slots are
// counted than there are, and only a tail longer than 80 characters cuts a
// slot.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/command_tail.h"
#include "support/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravolin;
  FuzzInput input(data, size);
  const std::uint8_t choice = input.Byte();
  const bool keepSeparator = (choice & 1) != 0;
  const std::size_t slotCount = 1 + (choice >> 1) % 4;

  // Arguments split at 0xFF bytes, as a shell would hand them over.
  std::vector<std::string> words;
  while (!input.Rest().empty() && words.size() < 16) words.emplace_back(input.Part());
  std::vector<const char*> argv = {"dravolin"};
  for (std::string& word : words) argv.push_back(word.c_str());
  const std::string rebuilt = TailFromArguments(static_cast<int>(argv.size()), argv.data());
  std::size_t joined = 0;
  for (const std::string& word : words) joined += 1 + std::strlen(word.c_str());
  FUZZ_CHECK(rebuilt.size() == joined);
  FUZZ_CHECK(words.empty() ? rebuilt.empty() : rebuilt.front() == ' ');

  // The whole input as a tail; a tail never holds a 0.
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::erase(raw, '\0');
  for (const std::string& tail : {rebuilt, raw}) {
    FixedCommandTail commandTail(tail);
    char line[81];
    line[80] = '#';
    GetCommandLine(commandTail, std::span<char>(line, 80));
    FUZZ_CHECK(line[80] == '#');
    const std::string_view tidy(line, strnlen(line, 80));
    FUZZ_CHECK(tidy.empty() || static_cast<unsigned char>(tidy.back()) > 32);
    std::vector<ParameterSlot> slots(slotCount);
    std::uint16_t count = 0;
    GetParameters(commandTail, keepSeparator, count, slots);
    FUZZ_CHECK(count <= slotCount);
    for (const ParameterSlot& slot : slots) FUZZ_CHECK(slot.view().size() <= 80);
    const std::vector<std::string> cut = SlotsCutByTail(commandTail, keepSeparator, slots);
    FUZZ_CHECK(cut.size() == slots.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
      FUZZ_CHECK(cut[i].empty() || (tail.size() > 80 && cut[i] != slots[i].view()));
    }
  }
  return 0;
}
