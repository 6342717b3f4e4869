// The command line: the command tail tidied up and split into slots.
#include "support/command_line.h"

#include <string_view>

#include "support/text_utilities.h"

namespace dravolin {
namespace {

// DOS keeps at most this much of what was typed after the program name.
constexpr std::size_t kTailCapacity = 80;

// Blanks and every control code count as white space here.
bool IsWhite(char ch) { return static_cast<unsigned char>(ch) <= 32; }

}  // namespace

void GetCommandLine(const CommandTail& tail, std::span<char> text) {
  std::string_view line = tail.Tail().substr(0, kTailCapacity);
  std::size_t first = 0;
  while (first < line.size() && IsWhite(line[first])) ++first;
  std::size_t end = line.size();
  while (end > first && IsWhite(line[end - 1])) --end;
  if (first == end) {
    StrAssign("", text);
    return;
  }
  // One blank stands for all the leading white space there was; the
  // configuration slot may begin with it.
  Text<kTailCapacity + 1> tidy;
  std::size_t n = 0;
  if (first > 0) tidy[n++] = ' ';
  for (std::size_t i = first; i < end; ++i) tidy[n++] = line[i];
  StrAssign(std::string_view(tidy.chars.data(), n), text);
}

std::string_view SlotName(const ParameterSlot& slot) {
  std::string_view name = slot.view();
  std::size_t first = 0;
  while (first < name.size() && IsWordSeparator(name[first])) ++first;
  return name.substr(first);
}

void GetParameters(const CommandTail& tail, bool keepSeparator, std::uint16_t& count,
                   std::span<ParameterSlot> slots) {
  for (ParameterSlot& slot : slots) slot = ParameterSlot();
  count = 0;
  if (slots.empty()) return;
  Text<kTailCapacity> line;
  GetCommandLine(tail, line);
  if (line.empty()) return;

  std::size_t i = 0;
  for (;;) {
    if (i + 1 == slots.size()) {
      // The last slot takes the rest of the line as it stands.
      slots[i] = line;
      break;
    }
    SplitWord(keepSeparator, line, line, slots[i]);
    if (line.empty()) break;
    ++i;
  }
  count = static_cast<std::uint16_t>(slots[i].empty() ? i : i + 1);
}

}  // namespace dravolin
