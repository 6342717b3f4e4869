// The command line: the command tail tidied up and split into slots.
#include "support/command_line.h"

#include <string>
#include <string_view>
#include <vector>

#include "support/text_utilities.h"

namespace dravolin {
namespace {

// Blanks and every control code count as white space here.
bool IsWhite(char ch) { return static_cast<unsigned char>(ch) <= 32; }

// Steps 2 and 3 of the command line on the part of the tail that is taken.
void Tidy(std::string_view line, std::span<char> text) {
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
  std::string tidy;
  if (first > 0) tidy += ' ';
  tidy.append(line.substr(first, end - first));
  StrAssign(tidy, text);
}

// The splitting of a tidy line into slots, each cut to its own capacity;
// line is used up. Gives the count.
std::uint16_t Split(bool keepSeparator, std::span<char> line, std::span<std::span<char>> slots) {
  for (std::span<char> slot : slots) StrAssign("", slot);
  if (slots.empty() || TextView(line).empty()) return 0;
  std::size_t i = 0;
  for (;;) {
    if (i + 1 == slots.size()) {
      // The last slot takes the rest of the line as it stands.
      StrAssign(TextView(line), slots[i]);
      break;
    }
    SplitWord(keepSeparator, TextView(line), line, slots[i]);
    if (TextView(line).empty()) break;
    ++i;
  }
  return static_cast<std::uint16_t>(TextView(slots[i]).empty() ? i : i + 1);
}

}  // namespace

void GetCommandLine(const CommandTail& tail, std::span<char> text) {
  Tidy(tail.Tail().substr(0, kTailCapacity), text);
}

std::string_view SlotName(std::string_view slot) {
  std::size_t first = 0;
  while (first < slot.size() && IsWordSeparator(slot[first])) ++first;
  return slot.substr(first);
}

void GetParameters(const CommandTail& tail, bool keepSeparator, std::uint16_t& count,
                   std::span<ParameterSlot> slots) {
  for (ParameterSlot& slot : slots) slot = ParameterSlot();
  Text<kTailCapacity> line;
  GetCommandLine(tail, line);
  std::vector<std::span<char>> views(slots.begin(), slots.end());
  count = Split(keepSeparator, line, views);
}

std::vector<std::string> SlotsCutByTail(const CommandTail& tail, bool keepSeparator,
                                        std::span<const ParameterSlot> slots) {
  std::vector<std::string> cut(slots.size());
  std::string_view whole = tail.Tail();
  if (whole.size() <= kTailCapacity) return cut;
  // The same splitting of the whole tail, into slots that hold all of it.
  std::vector<char> line(whole.size() + 1);
  Tidy(whole, line);
  std::vector<std::vector<char>> wide(slots.size(), std::vector<char>(whole.size() + 1));
  std::vector<std::span<char>> views(wide.begin(), wide.end());
  Split(keepSeparator, line, views);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    std::string_view full = TextView(views[i]);
    if (full != slots[i].view()) cut[i] = std::string(full);
  }
  return cut;
}

}  // namespace dravolin
